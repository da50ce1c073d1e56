// Route "language": the 21 languages, each named in the language in effect,
// that one marked. A tap on another row switches the whole application at
// once (LanguageBloc.changeLocale); the screen stays and follows, its rows
// (and the keyboard focus on them) in place.
import QtQuick
import Norvane.Core
import Norvane.L10n

ThemeScope {
    id: page
    property string routeName
    objectName: "languagePage"
    appTheme: AppThemes.blackAndWhite

    LanguageInjector { id: injector }
    readonly property LanguageBloc bloc: injector.bloc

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
                model: page.bloc ? page.bloc.rows : null
                Column {
                    id: entry
                    required property int index
                    required property string languageCode
                    required property string name
                    required property bool selected
                    width: rows.width // qmllint disable unqualified
                    InsetDivider {
                        width: entry.width
                        visible: entry.index > 0
                    }
                    LanguageItem {
                        objectName: "languageRow_" + entry.languageCode
                        width: entry.width
                        name: entry.name
                        selected: entry.selected
                        tappable: !selected
                        onTapped: page.bloc.changeLocale(entry.languageCode) // qmllint disable unqualified
                        onActiveFocusChanged: if (activeFocus) page.reveal(this) // qmllint disable unqualified
                    }
                }
            }
        }
    }
}
