// The application's two themes and their two extensions (text styles and
// colours), as values that the QML controls read. Every text uses the font
// family "OpenSans".
#pragma once

#include <QColor>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <array>
#include <optional>

// One text style: size in logical pixels, weight (400 regular, 600
// semibold), line height as a multiple of the size, and a colour unless the
// style inherits the surrounding colour.
struct AppTextStyle {
    Q_GADGET
    Q_PROPERTY(qreal size MEMBER size)
    Q_PROPERTY(int weight MEMBER weight)
    Q_PROPERTY(qreal lineHeight MEMBER lineHeight)
    Q_PROPERTY(QColor color READ colorOr)
    Q_PROPERTY(bool hasColor READ hasColor)
    Q_PROPERTY(bool inherit MEMBER inherit)
    Q_PROPERTY(QString family READ family)

public:
    qreal size = 14;
    int weight = 400;
    qreal lineHeight = 1.0;
    std::optional<QColor> color;  // none: inherited
    bool inherit = true;

    QColor colorOr() const { return color.value_or(QColor(Qt::transparent)); }
    bool hasColor() const { return color.has_value(); }
    static QString family() { return QStringLiteral("OpenSans"); }

    // The style between this one (t = 0) and `other` (t = 1).
    AppTextStyle lerp(const AppTextStyle& other, qreal t) const;

    bool operator==(const AppTextStyle&) const = default;
};

// The theme extension of text styles, seven slots.
struct AppStylesTheme {
    Q_GADGET
    Q_PROPERTY(AppTextStyle style1 READ style1)
    Q_PROPERTY(AppTextStyle style2 READ style2)
    Q_PROPERTY(AppTextStyle style3 READ style3)
    Q_PROPERTY(AppTextStyle style4 READ style4)
    Q_PROPERTY(AppTextStyle style5 READ style5)
    Q_PROPERTY(AppTextStyle style6 READ style6)
    Q_PROPERTY(AppTextStyle style7 READ style7)

public:
    std::array<AppTextStyle, 7> slots_{};

    AppTextStyle style1() const { return slots_[0]; }
    AppTextStyle style2() const { return slots_[1]; }
    AppTextStyle style3() const { return slots_[2]; }
    AppTextStyle style4() const { return slots_[3]; }
    AppTextStyle style5() const { return slots_[4]; }
    AppTextStyle style6() const { return slots_[5]; }
    AppTextStyle style7() const { return slots_[6]; }

    // Slot by slot; without another extension the current one stays.
    AppStylesTheme lerp(const std::optional<AppStylesTheme>& other, qreal t) const;

    bool operator==(const AppStylesTheme&) const = default;
};

// The theme extension of colours, four slots: 1 0xFFD5E3F6, 2 white,
// 3 the loading layer, 4 the loading indicator.
struct AppColorsTheme {
    Q_GADGET
    Q_PROPERTY(QColor color1 READ color1)
    Q_PROPERTY(QColor color2 READ color2)
    Q_PROPERTY(QColor loadingLayer READ loadingLayer)
    Q_PROPERTY(QColor loadingIndicator READ loadingIndicator)

public:
    std::array<QColor, 4> slots_{};

    QColor color1() const { return slots_[0]; }
    QColor color2() const { return slots_[1]; }
    QColor loadingLayer() const { return slots_[2]; }
    QColor loadingIndicator() const { return slots_[3]; }

    AppColorsTheme lerp(const std::optional<AppColorsTheme>& other, qreal t) const;

    bool operator==(const AppColorsTheme&) const = default;
};

// An elevated button's look.
struct AppButtonStyle {
    Q_GADGET
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(QColor foreground MEMBER foreground)
    Q_PROPERTY(QColor disabledBackground MEMBER disabledBackground)
    Q_PROPERTY(QColor disabledForeground MEMBER disabledForeground)
    Q_PROPERTY(QColor borderColor MEMBER borderColor)
    Q_PROPERTY(qreal borderWidth MEMBER borderWidth)
    Q_PROPERTY(qreal height MEMBER height)
    Q_PROPERTY(qreal radius MEMBER radius)
    Q_PROPERTY(AppTextStyle textStyle MEMBER textStyle)

public:
    QColor background;
    QColor foreground;
    QColor disabledBackground;
    QColor disabledForeground;
    QColor borderColor = QColor(Qt::transparent);
    qreal borderWidth = 0;
    qreal height = 50;
    qreal radius = 20;
    AppTextStyle textStyle;

    bool operator==(const AppButtonStyle&) const = default;
};

// One theme: the main settings the controls read, and the two extensions.
struct AppThemeData {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QColor textColor MEMBER textColor)
    Q_PROPERTY(QColor cursorColor MEMBER cursorColor)
    Q_PROPERTY(QColor pageBackground MEMBER pageBackground)
    Q_PROPERTY(AppTextStyle appBarTitle MEMBER appBarTitle)
    Q_PROPERTY(bool darkStatusBarIcons MEMBER darkStatusBarIcons)
    Q_PROPERTY(AppButtonStyle elevatedButton MEMBER elevatedButton)
    Q_PROPERTY(QColor textButtonColor MEMBER textButtonColor)
    Q_PROPERTY(QColor textButtonBackground MEMBER textButtonBackground)
    Q_PROPERTY(AppTextStyle textButtonStyle MEMBER textButtonStyle)
    Q_PROPERTY(qreal inputPaddingX MEMBER inputPaddingX)
    Q_PROPERTY(qreal inputPaddingY MEMBER inputPaddingY)
    Q_PROPERTY(qreal inputRadius MEMBER inputRadius)
    Q_PROPERTY(QColor inputBorderColor MEMBER inputBorderColor)
    Q_PROPERTY(QColor inputErrorColor MEMBER inputErrorColor)
    Q_PROPERTY(AppTextStyle inputErrorStyle MEMBER inputErrorStyle)
    Q_PROPERTY(QColor dividerColor MEMBER dividerColor)
    Q_PROPERTY(QColor snackBarColor MEMBER snackBarColor)
    Q_PROPERTY(QColor drawerColor MEMBER drawerColor)
    Q_PROPERTY(QColor dialogBackground MEMBER dialogBackground)
    Q_PROPERTY(AppTextStyle dialogTextStyle MEMBER dialogTextStyle)
    Q_PROPERTY(QColor dialogBarrier MEMBER dialogBarrier)
    Q_PROPERTY(QColor checkboxFill MEMBER checkboxFill)
    Q_PROPERTY(QColor checkboxCheck MEMBER checkboxCheck)
    Q_PROPERTY(AppStylesTheme styles MEMBER styles)
    Q_PROPERTY(AppColorsTheme colors MEMBER colors)

public:
    QString name;
    QColor textColor;
    QColor cursorColor;
    QColor pageBackground;
    AppTextStyle appBarTitle;
    bool darkStatusBarIcons = false;
    AppButtonStyle elevatedButton;
    QColor textButtonColor;
    QColor textButtonBackground = QColor(Qt::transparent);
    AppTextStyle textButtonStyle;
    qreal inputPaddingX = 16;
    qreal inputPaddingY = 15;
    qreal inputRadius = 20;
    QColor inputBorderColor;
    QColor inputErrorColor;
    AppTextStyle inputErrorStyle;
    QColor dividerColor;
    QColor snackBarColor;
    QColor drawerColor;
    QColor dialogBackground;
    AppTextStyle dialogTextStyle;
    QColor dialogBarrier;
    QColor checkboxFill;
    QColor checkboxCheck;
    AppStylesTheme styles;
    AppColorsTheme colors;

    bool operator==(const AppThemeData&) const = default;
};

// Colours that the controls of both themes share, one slot per role. QML
// files take every colour from here or from the theme (docs/app.md, "Theme
// tokens"); they write no colour literal beyond black, white and
// transparent.
struct AppPalette {
    Q_GADGET
    Q_PROPERTY(QColor glass MEMBER glass)
    Q_PROPERTY(QColor hint MEMBER hint)
    Q_PROPERTY(QColor subtitle MEMBER subtitle)
    Q_PROPERTY(QColor radioOff MEMBER radioOff)
    Q_PROPERTY(QColor alertCard MEMBER alertCard)
    Q_PROPERTY(QColor link MEMBER link)
    Q_PROPERTY(QColor startGradientTop MEMBER startGradientTop)
    Q_PROPERTY(QColor ink MEMBER ink)
    Q_PROPERTY(QColor focusRing MEMBER focusRing)
    Q_PROPERTY(QColor flagFrame MEMBER flagFrame)
    Q_PROPERTY(QColor fieldFill MEMBER fieldFill)
    Q_PROPERTY(QColor ruleCard MEMBER ruleCard)
    Q_PROPERTY(QColor ruleIndex MEMBER ruleIndex)
    Q_PROPERTY(QColor knobOutline MEMBER knobOutline)
    Q_PROPERTY(QColor mutedText MEMBER mutedText)
    Q_PROPERTY(QColor dialogText MEMBER dialogText)
    Q_PROPERTY(QColor alert MEMBER alert)
    Q_PROPERTY(QColor cardText MEMBER cardText)
    Q_PROPERTY(QColor panelGlass MEMBER panelGlass)
    Q_PROPERTY(QColor glassLine MEMBER glassLine)
    Q_PROPERTY(QColor scrim MEMBER scrim)
    Q_PROPERTY(QColor drawerGlass MEMBER drawerGlass)
    Q_PROPERTY(QColor secondaryOnDark MEMBER secondaryOnDark)
    Q_PROPERTY(QColor mainGradientTop MEMBER mainGradientTop)
    Q_PROPERTY(QColor mainGradientBottom MEMBER mainGradientBottom)
    Q_PROPERTY(QColor rowOutline MEMBER rowOutline)
    Q_PROPERTY(QColor referralCardGlass MEMBER referralCardGlass)
    Q_PROPERTY(QColor referralItemGlass MEMBER referralItemGlass)
    Q_PROPERTY(QColor captionOnGlass MEMBER captionOnGlass)
    Q_PROPERTY(QColor subtitleOnDark MEMBER subtitleOnDark)
    Q_PROPERTY(QColor darkCard MEMBER darkCard)
    Q_PROPERTY(QColor sheetBarrier MEMBER sheetBarrier)

public:
    QColor glass = QColor::fromRgba(0x663F4B57);   // glass surfaces over a blur
    QColor hint = QColor::fromRgb(0x949FAE);       // hints, placeholders, sheet handles, descriptions under a switch
    QColor subtitle = QColor::fromRgb(0xC4C4C4);   // second lines under a title
    QColor radioOff = QColor::fromRgb(0xE0E5EC);   // an unselected radio mark
    QColor alertCard = QColor::fromRgb(0xE7E8E9);  // the error card
    QColor link = QColor::fromRgb(0x007FFE);       // links in text, blue buttons, the remaining traffic
    QColor startGradientTop = QColor::fromRgb(0x42566C);  // top of the page gradients
    QColor ink = QColor::fromRgb(0x171F26);               // dark titles on light pages (settings)
    QColor focusRing = QColor::fromRgb(0x4DA3FF);         // keyboard focus outline
    QColor flagFrame = QColor::fromRgb(0xE0E5EC);         // the frame behind a country flag
    QColor fieldFill = QColor::fromRgb(0xF2F4F7);         // inputs and cards on white pages
    QColor ruleCard = QColor::fromRgb(0xF2F3F5);          // rule and routing cards
    QColor ruleIndex = QColor::fromRgb(0x8E939B);         // a rule's number
    QColor knobOutline = QColor::fromRgba(0x1F000000);    // the switch knob's outline while off
    QColor mutedText = QColor::fromRgb(0x667085);         // labels of the subscription card
    QColor dialogText = QColor::fromRgb(0x344054);        // body text of a confirmation dialog
    QColor alert = QColor::fromRgb(0xFF4015);             // warnings: low traffic, not verified
    QColor cardText = QColor::fromRgb(0x1D2433);          // text on the privacy-policy card
    QColor panelGlass = QColor::fromRgba(0x99111827);     // the main screen's glass panels
    QColor glassLine = QColor::fromRgba(0x33FFFFFF);      // dividers and outlines on glass
    QColor scrim = QColor::fromRgba(0x66000000);          // the drawer's modal shade, dark round buttons
    QColor drawerGlass = QColor::fromRgba(0xF20B1020);    // the drawer's glass
    QColor secondaryOnDark = QColor::fromRgb(0xA4A9B0);   // second lines on the dark main screen
    QColor mainGradientTop = QColor::fromRgb(0x2A3140);   // the main screen's background gradient
    QColor mainGradientBottom = QColor::fromRgb(0x07090E);
    QColor rowOutline = QColor::fromRgba(0x1A000000);         // outline of a server row's mark
    QColor referralCardGlass = QColor::fromRgba(0x661D2433);  // the referral screen's glass card
    QColor referralItemGlass = QColor::fromRgba(0x4D1D2433);  // the referral screen's glass rows
    QColor captionOnGlass = QColor::fromRgb(0xD0D5DD);        // captions on the referral glass
    QColor subtitleOnDark = QColor::fromRgb(0xE4E7EC);        // the referral subtitle
    QColor darkCard = QColor::fromRgba(0x99000000);           // a card over the routing introduction's picture
    QColor sheetBarrier = QColor::fromRgba(0x61000000);       // the shade behind the server sheet (38 % black)

    bool operator==(const AppPalette&) const = default;
};

// Spacing, radii and sizes that pages repeat, in logical pixels.
struct AppSizes {
    Q_GADGET
    Q_PROPERTY(qreal spacingXxs MEMBER spacingXxs)
    Q_PROPERTY(qreal spacingXs MEMBER spacingXs)
    Q_PROPERTY(qreal spacingS MEMBER spacingS)
    Q_PROPERTY(qreal spacingM MEMBER spacingM)
    Q_PROPERTY(qreal spacingL MEMBER spacingL)
    Q_PROPERTY(qreal spacingXl MEMBER spacingXl)
    Q_PROPERTY(qreal spacingXxl MEMBER spacingXxl)
    Q_PROPERTY(qreal pageMargin MEMBER pageMargin)
    Q_PROPERTY(qreal pageBottomMargin MEMBER pageBottomMargin)
    Q_PROPERTY(qreal radiusXs MEMBER radiusXs)
    Q_PROPERTY(qreal radiusS MEMBER radiusS)
    Q_PROPERTY(qreal radiusM MEMBER radiusM)
    Q_PROPERTY(qreal radiusL MEMBER radiusL)
    Q_PROPERTY(qreal radiusXl MEMBER radiusXl)
    Q_PROPERTY(qreal radiusCard MEMBER radiusCard)
    Q_PROPERTY(qreal appBarHeight MEMBER appBarHeight)
    Q_PROPERTY(qreal buttonHeight MEMBER buttonHeight)
    Q_PROPERTY(qreal divider MEMBER divider)
    Q_PROPERTY(qreal formMaxWidth MEMBER formMaxWidth)
    Q_PROPERTY(qreal switchTextInset MEMBER switchTextInset)
    Q_PROPERTY(qreal menuRowHeight MEMBER menuRowHeight)

public:
    qreal spacingXxs = 2;
    qreal spacingXs = 4;
    qreal spacingS = 8;
    qreal spacingM = 12;
    qreal spacingL = 16;
    qreal spacingXl = 24;
    qreal spacingXxl = 32;
    qreal pageMargin = 16;        // a page's content from the window's sides and the app bar
    qreal pageBottomMargin = 24;  // a page's bottom button from the window's bottom
    qreal radiusXs = 2;           // flags
    qreal radiusS = 4;
    qreal radiusM = 8;
    qreal radiusL = 12;
    qreal radiusXl = 16;
    qreal radiusCard = 20;       // cards, glass panels, inputs, buttons
    qreal appBarHeight = 42;     // CustomAppBar
    qreal buttonHeight = 50;     // elevated buttons
    qreal divider = 1;           // a divider line's thickness
    qreal formMaxWidth = 440;    // a form's column and its button at most
    qreal switchTextInset = 66;  // a description under a switch row keeps clear of the switch
    qreal menuRowHeight = 56;    // a drawer entry

    bool operator==(const AppSizes&) const = default;
};

// Named text styles that several views use (they inherit the colour).
// size / weight / line height.
struct AppTextStyles {
    Q_GADGET
    Q_PROPERTY(AppTextStyle body READ body)
    Q_PROPERTY(AppTextStyle bodyRelaxed READ bodyRelaxed)
    Q_PROPERTY(AppTextStyle bodyLoose READ bodyLoose)
    Q_PROPERTY(AppTextStyle label READ label)
    Q_PROPERTY(AppTextStyle labelRelaxed READ labelRelaxed)
    Q_PROPERTY(AppTextStyle labelBold READ labelBold)
    Q_PROPERTY(AppTextStyle subhead READ subhead)
    Q_PROPERTY(AppTextStyle small READ small)
    Q_PROPERTY(AppTextStyle smallLoose READ smallLoose)
    Q_PROPERTY(AppTextStyle smallBold READ smallBold)
    Q_PROPERTY(AppTextStyle caption READ caption)
    Q_PROPERTY(AppTextStyle captionTall READ captionTall)
    // Styles of one place each.
    Q_PROPERTY(AppTextStyle buttonLabel READ buttonLabel)
    Q_PROPERTY(AppTextStyle ruleNumber READ ruleNumber)
    Q_PROPERTY(AppTextStyle badge READ badge)
    Q_PROPERTY(AppTextStyle sectionTitle READ sectionTitle)
    Q_PROPERTY(AppTextStyle introTitle READ introTitle)
    Q_PROPERTY(AppTextStyle formDescription READ formDescription)
    Q_PROPERTY(AppTextStyle profileTitle READ profileTitle)
    Q_PROPERTY(AppTextStyle planName READ planName)
    Q_PROPERTY(AppTextStyle dialogTitle READ dialogTitle)
    Q_PROPERTY(AppTextStyle dialogBody READ dialogBody)
    Q_PROPERTY(AppTextStyle settingsTitle READ settingsTitle)
    Q_PROPERTY(AppTextStyle policyBody READ policyBody)
    Q_PROPERTY(AppTextStyle timer READ timer)
    Q_PROPERTY(AppTextStyle serverCaption READ serverCaption)
    Q_PROPERTY(AppTextStyle referralLabel READ referralLabel)
    Q_PROPERTY(AppTextStyle referralTitle READ referralTitle)

public:
    static AppTextStyle body();             // 16 / 400 / 1.25
    static AppTextStyle bodyRelaxed();      // 16 / 400 / 1.3
    static AppTextStyle bodyLoose();        // 16 / 400 / 1.4
    static AppTextStyle label();            // 16 / 600 / 1.25
    static AppTextStyle labelRelaxed();     // 16 / 600 / 1.3
    static AppTextStyle labelBold();        // 16 / 700 / 1.25
    static AppTextStyle subhead();          // 15 / 500 / 1.3
    static AppTextStyle small();            // 14 / 400 / 1.3
    static AppTextStyle smallLoose();       // 14 / 400 / 1.4
    static AppTextStyle smallBold();        // 14 / 700 / 1.3
    static AppTextStyle caption();          // 12 / 400 / 1.3
    static AppTextStyle captionTall();      // 12 / 400 / 1.33
    static AppTextStyle buttonLabel();      // 16 / 600 / 1.125: a plain button's label
    static AppTextStyle ruleNumber();       // 12 / 600 / 1.2: a rule's number
    static AppTextStyle badge();            // 12 / 600 / 1.5: a badge
    static AppTextStyle sectionTitle();     // 24 / 600 / 1.25: the title of the empty routing page
    static AppTextStyle introTitle();       // 17 / 600 / 1.29: the routing introduction's title
    static AppTextStyle formDescription();  // 14 / 400 / 1.35: a form label's description
    static AppTextStyle profileTitle();     // 26 / 700 / 1.25: the account page's title
    static AppTextStyle planName();         // 22 / 700 / 1.2: the plan's name
    static AppTextStyle dialogTitle();      // 20 / 700 / 1.3: a confirmation dialog's title
    static AppTextStyle dialogBody();       // 16 / 400 / 1.35: a confirmation dialog's text
    static AppTextStyle settingsTitle();    // 21 / 600 / 1.19: the settings page's title
    static AppTextStyle policyBody();       // 15 / 400 / 1.45: the privacy policy's text
    static AppTextStyle timer();            // 40 / 700 / 1.1: the connection time
    static AppTextStyle serverCaption();    // 13 / 400 / 1.3: the server card's second line
    static AppTextStyle referralLabel();    // 18 / 600 / 1.3: the referral page's labels
    static AppTextStyle referralTitle();    // 28 / 700 / 1.25: the referral page's title

    bool operator==(const AppTextStyles&) const = default;
};

// The two themes and the three extra elevated-button styles, for C++ and (as
// the QML singleton `AppThemes`) for the views.
class AppThemes : public QObject {
    Q_OBJECT
    Q_PROPERTY(AppThemeData light READ light CONSTANT)
    Q_PROPERTY(AppThemeData blackAndWhite READ blackAndWhite CONSTANT)
    Q_PROPERTY(AppButtonStyle elevatedButtonBlack READ elevatedButtonBlack CONSTANT)
    Q_PROPERTY(AppButtonStyle blueElevatedButton READ blueElevatedButton CONSTANT)
    Q_PROPERTY(AppButtonStyle whiteBorderedElevatedButton READ whiteBorderedElevatedButton CONSTANT)
    Q_PROPERTY(AppPalette palette READ palette CONSTANT)
    Q_PROPERTY(AppSizes sizes READ sizes CONSTANT)
    Q_PROPERTY(AppTextStyles text READ text CONSTANT)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(int themeAnimationMs READ themeAnimationMs CONSTANT)

public:
    using QObject::QObject;

    static AppThemeData light();
    static AppThemeData blackAndWhite();
    static AppButtonStyle elevatedButtonBlack();
    static AppButtonStyle blueElevatedButton();
    static AppButtonStyle whiteBorderedElevatedButton();
    static AppPalette palette() { return {}; }
    static AppSizes sizes() { return {}; }
    static AppTextStyles text() { return {}; }
    static QString fontFamily() { return QStringLiteral("OpenSans"); }
    // The animated change between themes.
    static int themeAnimationMs() { return 200; }

    // A style made on the spot, for QML (inherits the colour); a style that
    // several views use is a named one in `text` instead.
    Q_INVOKABLE AppTextStyle textStyle(qreal size, int weight, qreal lineHeight) const {
        return style(size, weight, lineHeight);
    }

    static AppTextStyle style(qreal size, int weight, qreal lineHeight, std::optional<QColor> color = std::nullopt,
                              bool inherit = true);
};

Q_DECLARE_METATYPE(AppTextStyle)
Q_DECLARE_METATYPE(AppStylesTheme)
Q_DECLARE_METATYPE(AppColorsTheme)
Q_DECLARE_METATYPE(AppButtonStyle)
Q_DECLARE_METATYPE(AppThemeData)
Q_DECLARE_METATYPE(AppPalette)
Q_DECLARE_METATYPE(AppSizes)
Q_DECLARE_METATYPE(AppTextStyles)
