// The chosen directions, one DirectionsWidget per row in geo order. Each row
// (source, target, sources, targets of CreateRuleBloc.directions) offers its
// own choices. The actions name the row by its source. A row stays while its
// source does; a new source is a new row (its fields start anew).
import QtQuick
import Norvane.Core

Column {
    id: list
    property RuleDirectionsModel directions
    signal deleteDirection(string from, string to)
    signal changeDirectionFrom(string oldCountry, string newCountry)
    signal changeDirectionTo(string source, string newCountry)

    Repeater {
        model: list.directions
        DirectionsWidget {
            id: direction
            required source
            required target
            required property list<string> sources
            required property list<string> targets
            width: list.width // qmllint disable unqualified
            sourceOptions: sources
            targetOptions: targets
            onDeleteRequested: list.deleteDirection(direction.source, direction.target) // qmllint disable unqualified
            onSourceChosen: code => list.changeDirectionFrom(direction.source, code) // qmllint disable unqualified
            onTargetChosen: code => list.changeDirectionTo(direction.source, code) // qmllint disable unqualified
        }
    }
}
