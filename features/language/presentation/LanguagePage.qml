// Route "language": the 21 languages, each named in the language in effect,
// that one marked. A tap on another row switches the whole application at
// once (LanguageBloc.changeLocale); the screen stays and follows, its rows
// (and the keyboard focus on them) in place.
import QtQuick
import QtQuick.Layouts
import Norvane.Core
import Norvane.L10n

ScreenPage {
    id: page
    property string routeName
    objectName: "languagePage"
    appTheme: AppThemes.blackAndWhite
    title: S.changeLanguageTitle
    scrollerName: "languageList"
    sideMargin: 0
    topMargin: 0
    bottomMargin: AppThemes.sizes.spacingL

    LanguageInjector { id: injector }
    readonly property LanguageBloc bloc: injector.bloc

    Repeater {
        model: page.bloc.rows
        ColumnLayout {
            id: entry
            required property int index
            required property string languageCode
            required property string name
            required property bool selected
            Layout.fillWidth: true
            spacing: 0
            InsetDivider {
                Layout.fillWidth: true
                visible: entry.index > 0
            }
            LanguageItem {
                objectName: "languageRow_" + entry.languageCode
                Layout.fillWidth: true
                name: entry.name
                selected: entry.selected
                tappable: !selected
                onTapped: page.bloc.changeLocale(entry.languageCode) // qmllint disable unqualified
            }
        }
    }
}
