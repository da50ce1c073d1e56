// A sentence whose first occurrence of `phrase` is drawn as a link (white,
// underlined); it has no tap handling of its own (CheckboxRow takes the tap).
import QtQuick
import Norvane.Core

StyledText {
    property string sentence: ""
    property string phrase: ""
    textFormat: Text.StyledText
    wrapMode: Text.WordWrap
    text: LinkedSentenceText.text(sentence, phrase)
}
