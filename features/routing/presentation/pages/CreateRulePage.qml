// Route "create-rule": the rule editor, on a new rule or on the rule of the
// route's extra. Four sections (name, main server, bypass, direction) over
// the state of CreateRuleBloc, and Create or Save changes at the bottom.
// Every action is one sender of the state holder; after a successful save
// or edit the page goes to the rule list. A tap outside a control takes the
// keyboard focus away.
import QtQuick
import QtQuick.Controls
import Norvane.Core
import Norvane.L10n

ThemeScope {
    id: page
    property string routeName
    property var extra
    objectName: "createRulePage"
    appTheme: AppThemes.blackAndWhite
    readonly property CreateRuleBloc bloc: injector.bloc
    readonly property bool hasConfig: bloc.hasConfig
    readonly property string ruleName: bloc.ruleName

    CreateRuleInjector { id: injector; extra: page.extra }
    // A save or an edit has succeeded: the rule list.
    readonly property bool navigateToRuleList: bloc.navigateToRuleList
    onNavigateToRuleListChanged: if (navigateToRuleList) Router.goTo(Route.Rules)

    // The names the field has sent and the state has not repeated yet: a
    // repeat leaves the field (and its cursor) alone; any other name (the
    // edited rule's, or the cleared form) is put into the field.
    property var sentNames: []
    onRuleNameChanged: {
        const sent = sentNames.indexOf(ruleName)
        if (sent >= 0) {
            sentNames = sentNames.slice(sent + 1)
        } else if (nameField.text !== ruleName) {
            nameField.text = ruleName
        }
    }

    // The control that takes the keyboard focus is scrolled into view.
    Connections {
        target: page.Window.window
        function onActiveFocusItemChanged() { page.reveal(page.Window.activeFocusItem) }
    }
    // ... and stays there when the page is laid out anew (the server list and
    // the routes arrive after the rule's own fields).
    Connections {
        target: scroll
        function onContentHeightChanged() { page.reveal(page.Window.activeFocusItem) }
    }
    function reveal(item) {
        let inside = item
        while (inside && inside !== scroll.contentItem) inside = inside.parent
        if (!inside) return
        const top = item.mapToItem(scroll.contentItem, 0, 0).y
        const bottom = top + item.height
        if (top < scroll.contentY) {
            scroll.contentY = Math.max(0, top - 16)
        } else if (bottom > scroll.contentY + scroll.height) {
            scroll.contentY = Math.min(bottom + 16 - scroll.height, Math.max(0, scroll.contentHeight - scroll.height))
        }
    }

    Rectangle { anchors.fill: parent; color: "white" }
    MouseArea { anchors.fill: parent; onClicked: page.forceActiveFocus() }
    CustomAppBar {
        id: bar
        y: 0
        title: S.customRoutingTitle
        backButtonColor: "black"
        forceBack: true
    }
    PageBody {
        id: body
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        isLoading: injector.started ? page.bloc.isLoading : true

        Flickable {
            id: scroll
            objectName: "createRuleScroll"
            anchors.top: parent.top
            anchors.bottom: saveButton.top
            anchors.bottomMargin: 8
            anchors.left: parent.left
            anchors.right: parent.right
            // The keyboard is kept out too while a load, save or edit runs.
            enabled: !body.isLoading
            contentHeight: form.implicitHeight + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            MouseArea {
                width: scroll.width
                height: Math.max(scroll.contentHeight, scroll.height)
                onClicked: page.forceActiveFocus()
            }
            // The sections, each a column of its own: a section's label and
            // field 8 apart, 24 below a section.
            Column {
                id: form
                x: AppThemes.sizes.pageMargin
                y: AppThemes.sizes.pageMargin
                width: scroll.width - 2 * AppThemes.sizes.pageMargin

                Column {
                    width: parent.width
                    visible: page.bloc.showInfoCard
                    bottomPadding: AppThemes.sizes.spacingXl
                    RuleHintCard {
                        objectName: "ruleHintCard"
                        width: parent.width
                        onClosed: page.bloc.closeInfoCard()
                    }
                }

                Column {
                    width: parent.width
                    spacing: AppThemes.sizes.spacingS
                    bottomPadding: AppThemes.sizes.spacingXl
                    CustomFormLabel { objectName: "nameLabel"; width: parent.width; title: S.customRoutingNameTitle }
                    // The field box of every form: outlined while empty,
                    // filled while focused or holding text.
                    CustomTextFormField {
                        id: nameField
                        objectName: "ruleNameField"
                        width: parent.width
                        hintText: S.customRoutingNamePlaceholder
                        accessibleName: S.customRoutingNameTitle
                        backgroundColor: AppThemes.palette.fieldFill
                        onChanged: text => {
                            page.sentNames = page.sentNames.concat([text])
                            page.bloc.onChangeName(text)
                        }
                    }
                }

                Column {
                    width: parent.width
                    spacing: AppThemes.sizes.spacingS
                    bottomPadding: AppThemes.sizes.spacingXl
                    CustomFormLabel {
                        width: parent.width
                        title: S.customRoutingMainServerTitle
                        description: S.customRoutingMainServerDescription
                    }
                    SelectServerField {
                        objectName: "serverField"
                        width: parent.width
                        servers: page.bloc.servers
                        serverId: page.bloc.serverId
                        serverCountry: page.bloc.serverCountry
                        excludeAll: page.bloc.excludeAllMarked
                        onServerSelected: id => page.bloc.selectServer(id)
                        onExcludeAllRequested: page.bloc.excludeAll()
                    }
                }

                Column {
                    id: bypassSection
                    objectName: "bypassSection"
                    width: parent.width
                    visible: page.bloc.showBypassSection
                    spacing: AppThemes.sizes.spacingS
                    bottomPadding: AppThemes.sizes.spacingM
                    CustomFormLabel {
                        width: parent.width
                        title: S.customRoutingBypassTitle
                        description: S.customRoutingBypassDescription
                    }
                    Repeater {
                        model: page.bloc.bypasses
                        CountryLikeFieldWidget {
                            id: bypassRow
                            required property string modelData
                            objectName: "bypassRow:" + modelData
                            width: bypassSection.width // qmllint disable unqualified
                            countryCode: modelData
                            trailing: Component {
                                ButtonBase {
                                    objectName: "bypassDelete:" + bypassRow.modelData // qmllint disable unqualified
                                    width: 50
                                    height: 50
                                    accessibleName: S.commonDelete + ": " + Countries.name(bypassRow.modelData) // qmllint disable unqualified type
                                    contentItem: Item {
                                        SvgIcon { anchors.centerIn: parent; asset: "assets/svg/delete.svg"; color: "black" }
                                    }
                                    onClicked: page.bloc.deleteBypass(bypassRow.modelData) // qmllint disable unqualified
                                }
                            }
                        }
                    }
                    Loader {
                        width: parent.width
                        active: page.bloc.withBypassField
                        visible: active
                        sourceComponent: SelectCountryFormField {
                            objectName: "bypassPicker"
                            options: page.bloc.availableBypases // qmllint disable unqualified
                            hintText: S.customRoutingSelectedCountry
                            onSelected: code => page.bloc.selectBypass(code) // qmllint disable unqualified
                        }
                    }
                    AddAnotherButton {
                        objectName: "addBypassButton"
                        anchors.left: parent.left
                        visible: page.bloc.showAddBypass
                        enabled: page.bloc.canAddBypass
                        onClicked: page.bloc.addBypassField()
                    }
                }

                Column {
                    id: directionSection
                    objectName: "directionSection"
                    width: parent.width
                    visible: page.hasConfig
                    spacing: 8
                    CustomFormLabel {
                        width: parent.width
                        title: S.customRoutingDirectionTitle
                        description: S.customRoutingDirectionToastDescription
                    }
                    SelectedDirections {
                        objectName: "selectedDirections"
                        width: parent.width
                        visible: directions !== null && directions.count > 0
                        directions: page.bloc.directions
                        onDeleteDirection: (from, to) => page.bloc.deleteDirection(from, to)
                        onChangeDirectionFrom: (oldCountry, newCountry) => page.bloc.changeDirectionFrom(oldCountry, newCountry)
                        onChangeDirectionTo: (source, newCountry) => page.bloc.changeDirectionTo(source, newCountry)
                    }
                    Loader {
                        width: parent.width
                        active: page.bloc.withDirectionsFields
                        visible: active
                        sourceComponent: Column {
                            spacing: 12
                            SelectCountryFormField {
                                objectName: "directionFromPicker"
                                width: parent.width
                                options: page.bloc.availableDirections // qmllint disable unqualified
                                iconAsset: "assets/svg/location.svg"
                                hintText: S.customRoutingSelectedCountry
                                onSelected: code => page.bloc.selectDirectionFrom(code) // qmllint disable unqualified
                            }
                            SelectCountryFormField {
                                objectName: "directionToPicker"
                                width: parent.width
                                options: page.bloc.directionsTo // qmllint disable unqualified
                                iconAsset: "assets/svg/cloud_download.svg"
                                hintText: S.customRoutingSelectedServer
                                onSelected: code => page.bloc.selectDirectionTo(code) // qmllint disable unqualified
                            }
                        }
                    }
                    AddAnotherButton {
                        objectName: "addDirectionButton"
                        anchors.left: parent.left
                        enabled: page.bloc.canAddDirections
                        onClicked: page.bloc.addDirectionsFields()
                    }
                }
            }
        }
        AppElevatedButton {
            id: saveButton
            objectName: "saveRuleButton"
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            x: 16
            width: parent.width - 32
            text: page.bloc.isEditing ? S.customRoutingSaveButtonTitle : S.customRoutingCreateButtonTitle
            onClicked: {
                if (body.isLoading) return
                if (page.bloc.isEditing) page.bloc.editRule()
                else page.bloc.saveRule()
            }
        }
    }
}
