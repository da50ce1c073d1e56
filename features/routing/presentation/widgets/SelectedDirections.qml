// The chosen directions, one DirectionsWidget per row in geo order. Each row
// ({from, to, sources, targets} from CreateRuleBloc.directions) offers its
// own choices. The actions name the row by its source.
import QtQuick

Column {
    id: list
    property var directions: []
    signal deleteDirection(string from, string to)
    signal changeDirectionFrom(string oldCountry, string newCountry)
    signal changeDirectionTo(string source, string newCountry)

    Repeater {
        model: list.directions
        DirectionsWidget {
            required property var modelData
            width: list.width // qmllint disable unqualified
            source: modelData.from
            target: modelData.to
            sourceOptions: modelData.sources
            targetOptions: modelData.targets
            onDeleteRequested: list.deleteDirection(modelData.from, modelData.to) // qmllint disable unqualified
            onSourceChosen: code => list.changeDirectionFrom(modelData.from, code) // qmllint disable unqualified
            onTargetChosen: code => list.changeDirectionTo(modelData.from, code) // qmllint disable unqualified
        }
    }
}
