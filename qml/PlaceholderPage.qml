// The page of a route whose screen is not part of the application yet: an
// empty page that carries only the route's name.
import QtQuick
import Norvane.Core

Rectangle {
    id: page
    property string routeName
    property string location
    property var extra
    color: AppThemes.palette.placeholderBackground
    objectName: "placeholder:" + routeName

    StyledText {
        anchors.centerIn: parent
        text: page.routeName
        textStyle: Theme.styles(page).style4
        color: AppThemes.palette.hint
    }
}
