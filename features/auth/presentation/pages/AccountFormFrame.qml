// The frame of the change e-mail and change password screens: a ScreenPage
// in the black-and-white theme with the title and the back button, the
// loading layer over the body while `isLoading`, the inputs at the top (in
// the page's column, 16 apart) and the Update button at the bottom (at most
// 440 wide, centred); the body scrolls when the window is too low for it. A
// tap outside the controls takes the focus from the inputs.
import QtQuick
import Norvane.Core
import Norvane.L10n

ScreenPage {
    id: frame
    property bool canUpdate: false
    signal update()
    appTheme: AppThemes.blackAndWhite
    scrollerName: "accountFormScroll"
    spacing: AppThemes.sizes.spacingL
    maxContentWidth: AppThemes.sizes.formMaxWidth
    bottomMargin: AppThemes.sizes.pageBottomMargin
    tapClearsFocus: true
    footer: AppElevatedButton {
        objectName: "updateButton"
        text: S.commonUpdate
        enabled: frame.canUpdate // qmllint disable unqualified
        Accessible.name: S.commonUpdate
        onClicked: frame.update() // qmllint disable unqualified
    }
}
