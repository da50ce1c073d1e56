// Route "language": the 21 languages, each named in the language in effect,
// that one marked. A tap on another row switches the whole application at
// once (LanguageInjector.changeLocale); the screen stays and follows.
import QtQuick
import Norvane.Core
import Norvane.L10n

ThemeScope {
    id: page
    property string routeName
    objectName: "languagePage"
    appTheme: AppThemes.blackAndWhite

    LanguageInjector { id: injector }

    // The row the keyboard was on when it was tapped: the rows are built anew
    // in the new language, and the focus goes back to it.
    property string keyboardRow: ""
    function restoreFocus() {
        const name = keyboardRow
        keyboardRow = ""
        if (name === "") return
        for (let i = 0; i < rows.children.length; ++i) {
            const entry = rows.children[i]
            for (let j = 0; j < entry.children.length; ++j) {
                const row = entry.children[j]
                if (row.objectName === name) {
                    row.forceActiveFocus(Qt.TabFocusReason)
                    page.reveal(row)
                    return
                }
            }
        }
    }
    Connections {
        target: injector
        function onRowsChanged() { focusTimer.restart() }
    }
    // Once the new rows exist.
    Timer { id: focusTimer; interval: 0; onTriggered: page.restoreFocus() }

    // Keeps a row that takes the keyboard focus in view.
    function reveal(row) {
        const top = row.mapToItem(list.contentItem, 0, 0).y
        if (top < list.contentY) list.contentY = top
        else if (top + row.height > list.contentY + list.height) list.contentY = top + row.height - list.height
    }

    Rectangle { anchors.fill: parent; color: Theme.of(page).pageBackground }

    CustomAppBar {
        id: appBar
        title: S.changeLanguageTitle
        backButtonColor: Theme.of(page).textColor
    }

    Flickable {
        id: list
        objectName: "languageList"
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        contentHeight: rows.implicitHeight + 16
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: rows
            width: list.width
            Repeater {
                model: injector.rows
                Column {
                    id: entry
                    required property var modelData
                    required property int index
                    width: rows.width // qmllint disable unqualified
                    InsetDivider {
                        width: entry.width
                        visible: entry.index > 0
                    }
                    LanguageItem {
                        objectName: "languageRow_" + entry.modelData.languageCode
                        width: entry.width
                        name: entry.modelData.name
                        selected: entry.modelData.selected === true
                        tappable: !selected
                        onTapped: {
                            if (visualFocus) page.keyboardRow = objectName // qmllint disable unqualified
                            injector.changeLocale(entry.modelData.languageCode) // qmllint disable unqualified
                        }
                        onActiveFocusChanged: if (activeFocus) page.reveal(this) // qmllint disable unqualified
                    }
                }
            }
        }
    }
}
