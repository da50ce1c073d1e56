/*
 * Builds the two themes as plain values and blends text styles and colours between them. The theme
 * builders fill an AppThemeData from shared colours and AppThemes::style(), and leave the slot
 * arrays to two helpers that take only the colour in which the themes differ. Fields that a
 * builder does not assign, such as the input padding and radius, keep their header defaults. The
 * extensions' lerp methods work slot by slot and rest on the blending of a single style or colour.
 */
#include "core/themes/app_themes.h"

namespace {

const QColor white(0xFF, 0xFF, 0xFF);
const QColor black(0, 0, 0);
const QColor grey = QColor::fromRgba(0xFF949FAE);
const QColor ink = QColor::fromRgba(0xFF171F26);
const QColor errorRed = QColor::fromRgba(0xFFFF4015);
const QColor paleGrey = QColor::fromRgba(0xFFE0E5EC);
// fromRgba() reads 0xAARRGGBB: the leading 66 is an alpha of 102 out of 255, so this colour is 40
// % opaque.
const QColor glass = QColor::fromRgba(0x663F4B57);

// Mixes the four channels linearly, alpha included, without premultiplying. Halfway from
// transparent black to black with alpha 138 the result is black with alpha 69. Keep t within 0 to
// 1, because setRgbF() accepts no alpha outside that range.
QColor lerpColor(const QColor& a, const QColor& b, qreal t) {
    const auto mix = [t](float x, float y) { return x + (y - x) * static_cast<float>(t); };
    QColor c;
    c.setRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()),
              mix(a.alphaF(), b.alphaF()));
    return c;
}

AppStylesTheme stylesWithInput(const QColor& inputColor) {
    AppStylesTheme styles;
    // The position is the contract: style1() to style7() read these entries by index, so
    // reordering them changes what the views get. Entries without a colour leave it empty, and the
    // sixth takes the caller's colour.
    styles.slots_ = {
        AppThemes::style(46, 600, 1.43, white, false),
        AppThemes::style(17, 600, 1.29, ink),
        AppThemes::style(16, 600, 1.25),
        AppThemes::style(14, 400, 1.14),
        AppThemes::style(12, 400, 1.33),
        AppThemes::style(16, 400, 1.25, inputColor),
        AppThemes::style(18, 600, 1.29, white),
    };
    return styles;
}

AppColorsTheme colorsWithLayer(const QColor& loadingLayer) {
    AppColorsTheme colors;
    // Same order as the accessors: color1, color2, loadingLayer, loadingIndicator.
    colors.slots_ = {QColor::fromRgba(0xFFD5E3F6), white, loadingLayer, white};
    return colors;
}

}  // namespace

// Numbers change gradually, while values with no midpoint switch over at t = 0.5.
AppTextStyle AppTextStyle::lerp(const AppTextStyle& other, qreal t) const {
    AppTextStyle s;
    s.size = size + (other.size - size) * t;
    // The cast drops the fraction: from 400 to 700, t = 0.25 gives 475, and t = 0.333 gives 499
    // rather than 500.
    s.weight = static_cast<int>(weight + (other.weight - weight) * t);
    s.lineHeight = lineHeight + (other.lineHeight - lineHeight) * t;
    if (color && other.color) {
        s.color = lerpColor(*color, *other.color, t);
    } else {
        // An absent colour cannot be mixed, so the result takes one side's value whole, which may
        // itself be empty. At exactly 0.5 the other style's value is already used.
        s.color = t < 0.5 ? color : other.color;
    }
    s.inherit = t < 0.5 ? inherit : other.inherit;
    return s;
}

// Without another extension, t has no effect and an unchanged copy is returned. Both arrays have
// the same fixed size, so one index serves both.
AppStylesTheme AppStylesTheme::lerp(const std::optional<AppStylesTheme>& other, qreal t) const {
    if (!other) return *this;
    AppStylesTheme result;
    for (std::size_t i = 0; i < slots_.size(); ++i) result.slots_[i] = slots_[i].lerp(other->slots_[i], t);
    return result;
}

AppColorsTheme AppColorsTheme::lerp(const std::optional<AppColorsTheme>& other, qreal t) const {
    if (!other) return *this;
    AppColorsTheme result;
    for (std::size_t i = 0; i < slots_.size(); ++i) result.slots_[i] = lerpColor(slots_[i], other->slots_[i], t);
    return result;
}

// The colour and the inherit flag are independent: passing a colour does not clear inherit, so a
// style can carry a colour and still have inherit set. A caller that wants it off must pass false,
// as the first slot of the styles extension does.
AppTextStyle AppThemes::style(qreal size, int weight, qreal lineHeight, std::optional<QColor> color, bool inherit) {
    AppTextStyle s;
    s.size = size;
    s.weight = weight;
    s.lineHeight = lineHeight;
    s.color = std::move(color);
    s.inherit = inherit;
    return s;
}

// White text and controls on a transparent page, so whatever lies behind the page shows through.
// The text button's background is not set and stays transparent by default.
AppThemeData AppThemes::light() {
    AppThemeData t;
    t.name = QStringLiteral("light");
    t.textColor = white;
    t.cursorColor = white;
    t.pageBackground = QColor(Qt::transparent);
    t.appBarTitle = style(17, 600, 1.29, white);
    t.darkStatusBarIcons = false;
    t.elevatedButton.background = white;
    t.elevatedButton.foreground = black;
    t.elevatedButton.disabledBackground = grey;
    t.elevatedButton.disabledForeground = black;
    t.elevatedButton.height = 50;
    t.elevatedButton.radius = 20;
    t.elevatedButton.textStyle = style(16, 600, 1.25);
    t.textButtonColor = grey;
    t.textButtonStyle = style(16, 600, 1.25);
    t.inputBorderColor = white;
    t.inputErrorColor = errorRed;
    t.inputErrorStyle = style(12, 400, 1.33, errorRed);
    t.dividerColor = grey;
    t.snackBarColor = black;
    t.drawerColor = glass;
    t.dialogBackground = white;
    t.dialogTextStyle = style(16, 600, 1.25, black);
    t.dialogBarrier = QColor(0, 0, 0, 138);  // 54 % black, the platform default
    t.checkboxFill = white;
    t.checkboxCheck = black;
    t.styles = stylesWithInput(white);
    t.colors = colorsWithLayer(QColor(Qt::transparent));
    return t;
}

// Black text on an opaque white page, with dark status bar icons to match. It starts from the
// shared black button instead of filling in its own, so a change to elevatedButtonBlack() also
// changes this theme.
AppThemeData AppThemes::blackAndWhite() {
    AppThemeData t;
    t.name = QStringLiteral("blackAndWhite");
    t.textColor = black;
    t.cursorColor = black;
    t.pageBackground = white;
    t.appBarTitle = style(17, 600, 1.29, ink);
    t.darkStatusBarIcons = true;
    t.elevatedButton = elevatedButtonBlack();
    t.elevatedButton.height = 50;
    t.textButtonColor = ink;
    t.textButtonBackground = white;
    t.textButtonStyle = style(16, 600, 1.25, ink);
    // A white outline would not show on the white page: an empty field,
    // which has no filled box, keeps a visible pale-grey outline, the one of
    // the rule editor's country fields.
    t.inputBorderColor = paleGrey;
    t.inputErrorColor = errorRed;
    t.inputErrorStyle = style(12, 400, 1.33, errorRed);
    t.dividerColor = grey;
    t.snackBarColor = black;
    t.drawerColor = glass;
    t.dialogBackground = white;
    t.dialogTextStyle = style(16, 600, 1.25, black);
    // 0.38 * 255 is 96.9, rounded to an alpha of 97 (0x61), the same shade as
    // AppPalette::sheetBarrier.
    t.dialogBarrier = QColor(0, 0, 0, qRound(0.38 * 255));
    t.checkboxFill = white;
    t.checkboxCheck = black;
    t.styles = stylesWithInput(black);
    // 0.54 * 255 is 137.7, rounded to 138, the alpha that the light theme uses for its dialog
    // barrier.
    t.colors = colorsWithLayer(QColor(0, 0, 0, qRound(0.54 * 255)));
    return t;
}

AppButtonStyle AppThemes::elevatedButtonBlack() {
    AppButtonStyle b;
    b.background = black;
    b.foreground = white;
    b.disabledBackground = paleGrey;
    b.disabledForeground = black;
    b.height = 50;
    b.radius = 20;
    b.textStyle = style(16, 600, 1.25);
    return b;
}

// The disabled colours repeat the enabled ones, so these colours alone do not show that the button
// is disabled.
AppButtonStyle AppThemes::blueElevatedButton() {
    AppButtonStyle b;
    b.background = QColor::fromRgba(0xFF007FFE);
    b.foreground = white;
    b.disabledBackground = QColor::fromRgba(0xFF007FFE);
    b.disabledForeground = white;
    b.height = 36;
    b.radius = 14;
    b.textStyle = style(16, 600, 1.25);
    return b;
}

AppButtonStyle AppThemes::whiteBorderedElevatedButton() {
    AppButtonStyle b;
    b.background = white;
    b.foreground = grey;
    b.disabledBackground = white;
    b.disabledForeground = grey;
    // Both border values are needed for an outline, since the defaults are a transparent colour
    // and a width of 0.
    b.borderColor = grey;
    b.borderWidth = 1;
    b.height = 36;
    b.radius = 14;
    b.textStyle = style(16, 600, 1.25);
    return b;
}

// This and the following named styles pass no colour, so hasColor() is false and inherit stays
// true. The line height is a factor of the size: 16 * 1.25 gives lines of 20 logical pixels. The
// header repeats each style's numbers in a comment, which has to change along with them.
AppTextStyle AppTextStyles::body() {
    return AppThemes::style(16, 400, 1.25);
}
AppTextStyle AppTextStyles::bodyRelaxed() {
    return AppThemes::style(16, 400, 1.3);
}
AppTextStyle AppTextStyles::bodyLoose() {
    return AppThemes::style(16, 400, 1.4);
}
AppTextStyle AppTextStyles::label() {
    return AppThemes::style(16, 600, 1.25);
}
AppTextStyle AppTextStyles::labelRelaxed() {
    return AppThemes::style(16, 600, 1.3);
}
AppTextStyle AppTextStyles::labelBold() {
    return AppThemes::style(16, 700, 1.25);
}
AppTextStyle AppTextStyles::subhead() {
    return AppThemes::style(15, 500, 1.3);
}
AppTextStyle AppTextStyles::small() {
    return AppThemes::style(14, 400, 1.3);
}
AppTextStyle AppTextStyles::smallLoose() {
    return AppThemes::style(14, 400, 1.4);
}
AppTextStyle AppTextStyles::smallBold() {
    return AppThemes::style(14, 700, 1.3);
}
AppTextStyle AppTextStyles::caption() {
    return AppThemes::style(12, 400, 1.3);
}
AppTextStyle AppTextStyles::captionTall() {
    return AppThemes::style(12, 400, 1.33);
}
// Tighter than label() at the same size and weight: 16 * 1.125 gives 18 pixels instead of 20.
AppTextStyle AppTextStyles::buttonLabel() {
    return AppThemes::style(16, 600, 1.125);
}
AppTextStyle AppTextStyles::ruleNumber() {
    return AppThemes::style(12, 600, 1.2);
}
AppTextStyle AppTextStyles::badge() {
    return AppThemes::style(12, 600, 1.5);
}
AppTextStyle AppTextStyles::sectionTitle() {
    return AppThemes::style(24, 600, 1.25);
}
AppTextStyle AppTextStyles::introTitle() {
    return AppThemes::style(17, 600, 1.29);
}
AppTextStyle AppTextStyles::formDescription() {
    return AppThemes::style(14, 400, 1.35);
}
AppTextStyle AppTextStyles::profileTitle() {
    return AppThemes::style(26, 700, 1.25);
}
AppTextStyle AppTextStyles::planName() {
    return AppThemes::style(22, 700, 1.2);
}
AppTextStyle AppTextStyles::dialogTitle() {
    return AppThemes::style(20, 700, 1.3);
}
AppTextStyle AppTextStyles::dialogBody() {
    return AppThemes::style(16, 400, 1.35);
}
AppTextStyle AppTextStyles::settingsTitle() {
    return AppThemes::style(21, 600, 1.19);
}
AppTextStyle AppTextStyles::policyBody() {
    return AppThemes::style(15, 400, 1.45);
}
// 40 * 1.1 gives a line of 44 pixels.
AppTextStyle AppTextStyles::timer() {
    return AppThemes::style(40, 700, 1.1);
}
AppTextStyle AppTextStyles::serverCaption() {
    return AppThemes::style(13, 400, 1.3);
}
AppTextStyle AppTextStyles::referralLabel() {
    return AppThemes::style(18, 600, 1.3);
}
AppTextStyle AppTextStyles::referralTitle() {
    return AppThemes::style(28, 700, 1.25);
}
