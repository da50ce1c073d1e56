// A country's flag from the country table (the neutral placeholder for a code
// the table lacks), square by default, with rounded corners.
import QtQuick
import Norvane.Core

Image {
    id: flag
    property string code: ""
    property string shape: "squared"
    property real radius: 4
    width: 24
    height: shape === "wide" ? Math.round(width * 3 / 4) : width
    sourceSize.width: Math.ceil(width * Screen.devicePixelRatio)
    sourceSize.height: Math.ceil(height * Screen.devicePixelRatio)
    fillMode: Image.PreserveAspectFit
    source: Countries.flag(code, shape, Math.round(radius * Screen.devicePixelRatio))
    Accessible.ignored: true
}
