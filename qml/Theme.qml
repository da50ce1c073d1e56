// Access to the theme of the surrounding scope: the nearest ancestor with an
// `appTheme` property (a ThemeScope) decides, else the light theme.
pragma Singleton
import QtQuick
import Norvane.Core

QtObject {
    function of(item) {
        for (let it = item; it; it = it.parent) {
            if (it.appTheme !== undefined && it.appTheme !== null) return it.appTheme
        }
        return AppThemes.light
    }
    // The theme's text styles (AppStylesTheme) and colours (AppColorsTheme).
    function styles(item) { return of(item).styles }
    function colors(item) { return of(item).colors }
    // The item whose picture glass surfaces blur, if the scope names one.
    function backdropOf(item) {
        for (let it = item; it; it = it.parent) {
            if (it.blurBackdrop !== undefined && it.blurBackdrop !== null) return it.blurBackdrop
        }
        return null
    }
    // Applies an AppTextStyle to a Text (or TextInput) item.
    function applyStyle(textItem, style, fallbackColor) {
        textItem.font.family = style.family
        textItem.font.pixelSize = style.size
        textItem.font.weight = style.weight
        if (textItem.lineHeightMode !== undefined) {
            textItem.lineHeightMode = Text.ProportionalHeight
            textItem.lineHeight = style.lineHeight
        }
        textItem.color = style.hasColor ? style.color : fallbackColor
    }
}
