// Opens the side menu: the burger glyph centred in a larger tap box.
import QtQuick
import Norvane.Core
import Norvane.L10n

ButtonBase {
    id: button
    objectName: "burgerButton"
    accessibleName: S.settingsTitle
    width: 48
    height: 42
    contentItem: Item {
        SvgIcon { anchors.centerIn: parent; asset: "assets/svg/burger_icon.svg"; color: "white"; directional: true }
    }
}
