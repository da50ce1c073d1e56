// Locale repository and language names, themes, icon rendering, the
// dashboard flag and the dashboard's button.
#include "core/di/service_registry.h"
#include "core/navigation/app_router.h"
#include "core/services/storage/preferences_store.h"
#include "core/themes/app_themes.h"
#include "features/application/data/repositories/locale_repository_impl.h"
#include "features/dashboard/data/datasources/dashboard_local_datasource.h"
#include "features/dashboard/domain/repositories/dashboard_repository.h"
#include "features/dashboard/presentation/dashboard_page_state.h"
#include "features/shared/presentation/external_links.h"
#include "features/shared/presentation/locale_x.h"
#include "features/shared/presentation/tinted_svg_provider.h"
#include "l10n/s.h"
#include "support/coro.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include "support/test_main.h"

namespace tst_app_parts {

namespace {

// Each call makes a new store on the same file. A second call therefore sees only what the first
// store has written to disk, which is how the tests below prove that a value was really saved.
std::shared_ptr<PreferencesStore> storeIn(const QTemporaryDir& dir) {
    return std::make_shared<PreferencesStore>(dir.filePath("preferences.json"));
}

// Counts the saves and reports success without storing anything, so get() still says false after a
// save.
class CountingDashboardRepository : public DashboardRepository {
public:
    QCoro::Task<bool> get() override { co_return false; }
    QCoro::Task<Result<void>> save() override {
        ++saves;
        co_return ok();
    }
    int saves = 0;
};

}  // namespace

// The tests stand on their own: those that need storage make a temporary directory that vanishes
// at their end, and the one that needs the service registry empties it before and after use.
class TestAppParts : public QObject {
    Q_OBJECT

private slots:
    // An empty saved value stands for nothing stored. The system's language is reduced to an
    // offered one, so "pt_BR" gives "pt" and "sv_SE" falls back to "en". A saved value is not
    // checked that way: "sv" comes back as "sv".
    void startLocale_data() {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("expected");
        QTest::newRow("saved German wins") << "de"
                                           << "uk_UA"
                                           << "de";
        QTest::newRow("Ukrainian as used in Ukraine") << ""
                                                      << "uk_UA"
                                                      << "uk";
        QTest::newRow("Swedish is not offered") << ""
                                                << "sv_SE"
                                                << "en";
        QTest::newRow("deprecated Indonesian code") << ""
                                                    << "in_ID"
                                                    << "id";
        QTest::newRow("Brazilian Portuguese drops the country") << ""
                                                                << "pt_BR"
                                                                << "pt";
        QTest::newRow("Hebrew by its old code is not offered") << ""
                                                               << "iw_IL"
                                                               << "en";
        QTest::newRow("saved unsupported text is used") << "sv"
                                                        << "de_DE"
                                                        << "sv";
    }
    void startLocale() {
        QFETCH(QString, saved);
        QFETCH(QString, system);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        auto store = storeIn(dir);
        auto preferences = std::make_shared<SharedPreferences>(store);
        // The key is left out altogether for an empty value, so that getSavedLocale() finds
        // nothing and the system's language gets its turn.
        if (!saved.isEmpty()) testsupport::run(preferences->setString("app_locale", saved));
        // The system's language comes from a callable, which keeps the result independent of the
        // machine the test runs on.
        LocaleRepositoryImpl repository(preferences, [system] { return system; });
        auto locale = testsupport::run(repository.getSavedLocale());
        if (!locale) locale = repository.getSystemLocale();
        QCOMPARE(locale->toString(), expected);
    }

    void savingStoresTheCurrentCode_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("stored");
        QTest::newRow("Indonesian") << "id"
                                    << "id";
        // The old code is replaced on saving, not just on reading: choosing "in" must leave "id"
        // in the file.
        QTest::newRow("Indonesian by its old code") << "in"
                                                    << "id";
        QTest::newRow("Japanese") << "ja"
                                  << "ja";
    }
    void savingStoresTheCurrentCode() {
        QFETCH(QString, chosen);
        QFETCH(QString, stored);
        QTemporaryDir dir;
        auto store = storeIn(dir);
        LocaleRepositoryImpl repository(std::make_shared<SharedPreferences>(store));
        testsupport::run(repository.saveLocale(l10n::AppLocale(chosen)));
        // Read back through a fresh store from the file.
        SharedPreferences reread(storeIn(dir));
        // Comparing optionals makes a missing key fail as well, since an empty optional differs
        // from any stored text.
        QCOMPARE(reread.getString("app_locale"), std::optional<QString>(stored));
    }

    void languageNames_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("en") << "en"
                            << "English";
        QTest::newRow("es") << "es"
                            << "Spanish";
        QTest::newRow("ar") << "ar"
                            << "Arabic";
        QTest::newRow("hy") << "hy"
                            << "Armenian";
        QTest::newRow("vi") << "vi"
                            << "Vietnamese";
        QTest::newRow("in means Indonesian") << "in"
                                             << "Indonesian";
        // A code without a name of its own falls back to English instead of giving an empty text.
        QTest::newRow("Swedish gives English") << "sv"
                                               << "English";
    }
    void languageNames() {
        QFETCH(QString, code);
        QFETCH(QString, name);
        // The expected names are English words, so English is loaded here and the test does not
        // rely on what ran before.
        S::load(l10n::AppLocale("en"));
        QCOMPARE(LocaleX::languageByLocale(l10n::AppLocale(code)), name);
    }

    // At 0 and 1 the interpolation must return the exact end themes, so that a finished theme
    // change leaves no trace of the old one. Values in between are compared with a tolerance.
    void themeInterpolation() {
        const AppThemeData light = AppThemes::light();
        const AppThemeData bw = AppThemes::blackAndWhite();
        QCOMPARE(light.styles.lerp(bw.styles, 0.0), light.styles);
        QCOMPARE(light.styles.lerp(bw.styles, 1.0), bw.styles);
        QCOMPARE(light.colors.lerp(bw.colors, 1.0), bw.colors);
        // Halfway, the sixth style's colour is between white and black.
        const QColor mid = *light.styles.lerp(bw.styles, 0.5).style6().color;
        // A channel held in 8 bits cannot be exactly one half: 128/255 is about 0.502, which the
        // margin of 0.01 lets through.
        QVERIFY(qAbs(mid.redF() - 0.5) < 0.01);
        const QColor layer = light.colors.lerp(bw.colors, 0.5).loadingLayer();
        QVERIFY(qAbs(layer.alphaF() - 0.27) < 0.01);
        // Without the other theme's extension the current one stays.
        QCOMPARE(light.styles.lerp(std::nullopt, 0.7), light.styles);
        QCOMPARE(bw.colors.lerp(std::nullopt, 0.3), bw.colors);
    }

    void iconsRenderTinted_data() {
        QTest::addColumn<QString>("asset");
        for (const char* name : {"arrow_left", "lock_check", "close", "iphone", "bell", "mail", "coupon"}) {
            QTest::newRow(name) << QString("assets/svg/%1.svg").arg(name);
        }
    }
    void iconsRenderTinted() {
        QFETCH(QString, asset);
        // The module's resources hold every asset under its own path.
        const QImage image = TintedSvgProvider::render(asset, QSize(48, 48), QColor(0xFF, 0x40, 0x15));
        QCOMPARE(image.size(), QSize(48, 48));
        int painted = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Only fully opaque pixels are compared. Pixels on a smoothed edge are partly
                // transparent, and their colour can be off by rounding.
                if (pixel.alpha() == 255) {
                    ++painted;
                    QCOMPARE(pixel.rgb(), QColor(0xFF, 0x40, 0x15).rgb());
                }
            }
        }
        // Without this a blank image would pass, because the loop would then compare nothing. At
        // least 21 of the 2304 pixels must be solid.
        QVERIFY(painted > 20);
    }

    // The fonts are only looked up in the resources, while the image is also decoded: QImage is
    // null for a file that is missing and for one it cannot read.
    void bundledFontAndImage() {
        QVERIFY(QFile::exists(":/assets/fonts/OpenSans-Regular.ttf"));
        QVERIFY(QFile::exists(":/assets/fonts/OpenSans-Semibold.ttf"));
        QVERIFY(!QImage(":/assets/images/dashboard_background.png").isNull());
    }

    void openableAddresses_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("openable");
        QTest::newRow("https") << "https://norvane.invalid/legal/tos" << true;
        QTest::newRow("http") << "http://norvane.invalid/legal/privacy" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("program scheme") << "ms-settings:network" << false;
        QTest::newRow("no host") << "https:///x" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("empty") << "" << false;
    }
    void openableAddresses() {
        QFETCH(QString, url);
        QFETCH(bool, openable);
        QCOMPARE(ExternalLinks::isOpenable(url), openable);
    }

    void dashboardFlag() {
        QTemporaryDir dir;
        auto store = storeIn(dir);
        DashboardLocalDatasourceImpl datasource(std::make_shared<SharedPreferencesAsync>(store));
        // With no key stored yet the answer is false, not an error.
        QCOMPARE(testsupport::run(datasource.get()), false);
        testsupport::run(datasource.save());
        QCOMPARE(testsupport::run(datasource.get()), true);
        // The second read goes through a new store and the other preferences class, so it confirms
        // the file and the exact key, not a value kept in memory.
        SharedPreferences reread(storeIn(dir));
        QCOMPARE(reread.getBool("dashboard_was_opened"), std::optional<bool>(true));
    }

    void dashboardContinueGoesOnAtOnce() {
        ServiceRegistry& registry = ServiceRegistry::instance();
        // The registry is a single instance for the whole process, so anything registered earlier
        // is cleared first.
        registry.reset();
        // The factory runs on the first get(), and later calls return that same router. The page
        // and the checks below therefore look at one location.
        registry.registerLazySingleton<AppRouter>([](ServiceRegistry&) { return std::make_shared<AppRouter>(); });
        registry.get<AppRouter>()->goNamed("dashboard");
        auto repository = std::make_shared<CountingDashboardRepository>();
        DashboardPageState page(repository, registry.get<AppRouter>());
        page.continueToMain();
        // No event loop runs between the tap and these checks, so both the move to main and the
        // call of save() must have happened before continueToMain() returns.
        QCOMPARE(registry.get<AppRouter>()->location(), QString("/main"));
        QCOMPARE(repository->saves, 1);
        registry.reset();
    }
};

NORVANE_TEST_MAIN(TestAppParts)

}  // namespace tst_app_parts
#include "tst_app_parts.moc"
