// The page of a route whose screen is not part of the application yet: an
// empty page that carries only the route's name.
import QtQuick

Rectangle {
    id: page
    property string routeName
    property string location
    property var extra
    color: "#171F26"
    objectName: "placeholder:" + routeName

    StyledText {
        anchors.centerIn: parent
        text: page.routeName
        textStyle: Theme.styles(page).style4
        color: "#949FAE"
    }
}
