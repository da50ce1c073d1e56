/*
 * Checks how a server's JSON answer becomes data, an exception and finally a failure for the user.
 * Response bodies go through the envelope parser, raw text through the depth-limited decoder,
 * prepared exceptions through the failure converter, and token JSON through its model and back to
 * text. Most tests are tables: a slot ending in _data adds the rows, and Qt Test runs the slot of
 * the same name once per row. Results are mostly compared as text, so member order and exact
 * wording count. The tests share no state but the language loaded at the start.
 */
#include "core/errors/exception_to_failure_converter.h"
#include "core/errors/exceptions.h"
#include "core/services/http/api_response.h"
#include "core/services/http/json_decode.h"
#include "features/auth/domain/entities/token_model.h"
#include "l10n/s.h"

#include <QTest>
#include "support/test_main.h"

namespace tst_envelope {

using Json = nlohmann::ordered_json;

namespace {
// Folds every expected ending of a parse into one string, so that a table row can name it: the
// prefix tells which path was taken. Bodies must be valid JSON, because a syntax error from
// Json::parse is none of the three types caught here and would escape into the test.
QString outcome(const QByteArray& body) {
    try {
        // The callback dumps whatever it is handed as data, so a row shows the exact value that
        // reached it, in compact form.
        auto r = ApiResponse<QString>::fromJson(Json::parse(body.toStdString()),
                                                [](const Json& j) { return QString::fromStdString(j.dump()); });
        return "data:" + r.getData();
    } catch (const ApiException& e) {
        // "(none)" keeps a missing message apart from an empty one, which would give "api:5:".
        return QString("api:%1:%2").arg(e.code()).arg(e.message().value_or("(none)"));
    } catch (const UnknownApiException& e) {
        return "unknown:" + e.message().value_or("");
    } catch (const JsonTypeError&) {
        return "type";
    }
}
}  // namespace

class TstEnvelope : public QObject {
    Q_OBJECT
private slots:
    // Expected messages are compared word for word in English, so the language is set once, before
    // the first test runs.
    void initTestCase() { S::load(QStringLiteral("en")); }

    void getData_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        // A null counts as absent for both members, which leaves neither data nor an error to
        // report; the next row gets the same result with the members left out.
        QTest::newRow("nulls") << QByteArray("{\"data\":null,\"errors\":null}") << "unknown:Incorrect server response";
        QTest::newRow("empty object") << QByteArray("{}") << "unknown:Incorrect server response";
        // Data that is not null decides the outcome, even beside a well-formed error list.
        QTest::newRow("data wins over errors")
            << QByteArray("{\"data\":{\"a\":1},\"errors\":[{\"code\":1,\"title\":\"t\"}]}") << "data:{\"a\":1}";
        QTest::newRow("detail null gives title")
            << QByteArray("{\"errors\":[{\"code\":5,\"title\":\"X\",\"detail\":null}]}") << "api:5:X";
        // The detail replaces the title as the message when both are text; the row above shows the
        // title as the fallback.
        QTest::newRow("detail") << QByteArray("{\"errors\":[{\"code\":5,\"title\":\"X\",\"detail\":\"D\"}]}")
                                << "api:5:D";
        QTest::newRow("meta ignored") << QByteArray("{\"data\":1,\"meta\":{\"x\":2}}") << "data:1";
        // A valid code does not rescue the entry: a title of the wrong type makes the whole
        // envelope a type error instead of an error with code 5.
        QTest::newRow("title not text") << QByteArray("{\"errors\":[{\"code\":5,\"title\":3}]}") << "type";
        QTest::newRow("errors not a list") << QByteArray("{\"errors\":{}}") << "type";
        QTest::newRow("error not an object") << QByteArray("{\"errors\":[1]}") << "type";
        QTest::newRow("not an object") << QByteArray("[]") << "type";
        // A code outside the 64-bit range is refused, not converted (that
        // would be undefined), and one outside int must not wrap onto 12080.
        QTest::newRow("code 1e300") << QByteArray(R"({"errors":[{"code":1e300,"title":"t"}]})") << "type";
        QTest::newRow("code -1e300") << QByteArray(R"({"errors":[{"code":-1e300,"title":"t"}]})") << "type";
        // This exceeds the largest unsigned 64-bit value, 18446744073709551615, so nlohmann's
        // parser stores it as a floating-point number of about 1e20.
        QTest::newRow("code 99999999999999999999")
            << QByteArray(R"({"errors":[{"code":99999999999999999999,"title":"t"}]})") << "type";
        // One above the largest signed 64-bit value. The parser still holds it as an unsigned
        // integer, so a check made only on floating-point codes would miss it.
        QTest::newRow("code 2^63") << QByteArray(R"({"errors":[{"code":9223372036854775808,"title":"t"}]})") << "type";
        // 4294979376 is 4294967296 + 12080, so keeping just the low 32 bits would give 12080, the
        // code that convert() expects to become PolicyNotAcceptedFailure.
        QTest::newRow("code 2^32 + 12080") << QByteArray(R"({"errors":[{"code":4294979376,"title":"t"}]})") << "type";
        // The smallest 32-bit int is still a valid code: the range check must include its lower
        // end.
        QTest::newRow("code -2^31") << QByteArray(R"({"errors":[{"code":-2147483648,"title":"t"}]})")
                                    << "api:-2147483648:t";
        // A fraction is accepted and cut toward zero, so -0.5 becomes 0.
        QTest::newRow("code -0.5") << QByteArray(R"({"errors":[{"code":-0.5,"title":"t"}]})") << "api:0:t";
        // A NUL is no text to show.
        QTest::newRow("NUL in the title") << QByteArray(R"({"errors":[{"code":5,"title":"a\u0000b"}]})") << "type";
        // An unusable detail is an error of its own; the valid title "t" does not step in as it
        // does for a null detail.
        QTest::newRow("NUL in the detail")
            << QByteArray(R"({"errors":[{"code":5,"title":"t","detail":"\u0000"}]})") << "type";
    }
    void getData() {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        QCOMPARE(outcome(body), expected);
    }

    // The linear decoder gives what nlohmann's own (quadratic) parser gives:
    // members in order, a repeated key in its first place with its last
    // value, below and above the size where an object gets its index.
    void decodeMatchesTheParser_data() {
        QTest::addColumn<QByteArray>("text");
        // Covers each way a number is held: signed, unsigned and floating point. The last one is
        // 2^64 - 1, which a double cannot hold exactly.
        QTest::newRow("scalars") << QByteArray(R"([1,-2,3.5,1e3,true,false,null,"\u00e9\n",18446744073709551615])");
        QTest::newRow("empty containers") << QByteArray(R"({"a":{},"b":[],"c":[{}]})");
        QTest::newRow("nested order") << QByteArray(R"({"z":{"y":1,"x":[{"w":2,"a":3}]},"b":0,"a":1})");
        // Both values also change type. The result is {"a":{"c":3},"b":[4]}: a stays first
        // although its last value comes after b.
        QTest::newRow("repeated key, few members") << QByteArray(R"({"a":1,"b":2,"a":{"c":3},"b":[4]})");
        QByteArray many = "{";
        // Writes 200 members with only 70 different keys. k0 is written with 0, 70 and 140 and
        // must end as 140; k60 is written with 60 and 130 and ends as 130.
        for (int i = 0; i < 200; ++i)
            many += QByteArray(i ? "," : "") + "\"k" + QByteArray::number(i % 70) + "\":" + QByteArray::number(i);
        QTest::newRow("repeated keys, many members") << many + "}";
        QTest::newRow("top-level text") << QByteArray(R"("x")");
    }
    void decodeMatchesTheParser() {
        QFETCH(QByteArray, text);
        const jsonread::DecodeResult decoded = jsonread::decode(text.toStdString(), 256);
        QVERIFY(decoded);
        const Json parsed = Json::parse(text.toStdString());
        // Compares the dumped text because Json values are too lenient: the numbers 1000 and
        // 1000.0 compare equal, but their text differs.
        QCOMPARE(QString::fromStdString(decoded.value.dump()), QString::fromStdString(parsed.dump()));
    }

    void decodeFailures_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("tooDeep");
        QTest::newRow("not JSON") << QByteArray("{\"a\":") << false;
        QTest::newRow("trailing text") << QByteArray("{} x") << false;
        QTest::newRow("invalid UTF-8") << QByteArray("[\"\xff\"]") << false;
        QTest::newRow("empty") << QByteArray() << false;
        // The brackets are balanced, so depth is the only thing wrong with this text. The next row
        // does the same with objects, which must count toward the same limit.
        QTest::newRow("257 deep") << QByteArray(257, '[') + QByteArray(257, ']') << true;
        QTest::newRow("257 deep, objects") << QByteArray("{\"a\":").repeated(257) + "1" + QByteArray(257, '}') << true;
    }
    void decodeFailures() {
        QFETCH(QByteArray, text);
        QFETCH(bool, tooDeep);
        const jsonread::DecodeResult decoded = jsonread::decode(text.toStdString(), 256);
        // QVERIFY leaves the slot when it fails, so the error is read below only if decoding did
        // fail.
        QVERIFY(!decoded);
        // Only the too-deep kind is told apart; the other rows pass with any other kind.
        QCOMPARE(decoded.error->kind == jsonread::DecodeError::Kind::tooDeep, tooDeep);
        QVERIFY(!decoded.error->reason.isEmpty());
        // Exactly 256 levels must decode, which fixes the limit as inclusive: 256 passes and 257
        // fails.
        QVERIFY(jsonread::decode((QByteArray(256, '[') + QByteArray(256, ']')).toStdString(), 256));
    }

    void errorToJson() {
        // The missing id must be written as null, not left out, and the members must keep this
        // order.
        ApiResponseError e{3, "T", std::nullopt, "D"};
        QCOMPARE(QString::fromStdString(e.toJson().dump()),
                 QString("{\"code\":3,\"title\":\"T\",\"id\":null,\"detail\":\"D\"}"));
    }

    void convert_data() {
        // The index picks an entry of the errors array in convert(), so rows and array must change
        // together: an entry inserted in the middle shifts every later index.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("expected");
        QTest::newRow("method with text") << 0 << "MessageFailure(body)";
        QTest::newRow("method without text") << 1 << "MessageFailure()";
        QTest::newRow("429") << 2 << "TooManyAttemptsFailure";
        QTest::newRow("socket") << 3 << "NoInternetFailure";
        QTest::newRow("empty secure storage") << 4 << "MessageFailure(Object not found in secure storage)";
        QTest::newRow("transport") << 5 << "MessageFailure(timed out)";
        QTest::newRow("unknown api") << 6 << "MessageFailure(Incorrect server response)";
        // The code alone decides here: the exception's message "x" does not appear in the result,
        // while code 1 two entries on keeps its text.
        QTest::newRow("12080") << 7 << "PolicyNotAcceptedFailure";
        QTest::newRow("api other code") << 8 << "MessageFailure(bad)";
        // A Failure that was itself thrown passes through as it is and is not wrapped in an
        // unknown failure.
        QTest::newRow("failure unchanged") << 9 << "EmptyServerListFailure";
        QTest::newRow("bad format") << 10 << "UnknownFailure(Bad response format x)";
        QTest::newRow("anything else") << 11 << "UnknownFailure(plain)";
        // The exception carries a reason but no message, and the reason must not show up in the
        // failure. refusedAnswerShowsTheFailureText() checks what the user reads instead.
        QTest::newRow("refused answer") << 12 << "MessageFailure()";
    }
    void convert() {
        QFETCH(int, index);
        QFETCH(QString, expected);
        const std::exception_ptr errors[] = {
            std::make_exception_ptr(HttpMethodException(QString("body"))),
            std::make_exception_ptr(HttpMethodException(std::nullopt)),
            std::make_exception_ptr(TooManyRequestsHttpException()),
            std::make_exception_ptr(ConnectionErrorException()),
            std::make_exception_ptr(EmptySecureStorageValue()),
            std::make_exception_ptr(TransportException(TransportException::Kind::timeout, QString("timed out"))),
            std::make_exception_ptr(UnknownApiException("Incorrect server response")),
            std::make_exception_ptr(ApiException(12080, QString("x"))),
            std::make_exception_ptr(ApiException(1, QString("bad"))),
            std::make_exception_ptr(Failure::emptyServerList()),
            std::make_exception_ptr(BadResponseFormatException("Bad response format x")),
            std::make_exception_ptr(std::runtime_error("plain")),
            std::make_exception_ptr(TransportException(TransportException::Kind::other, std::nullopt,
                                                       QString("The answer nests deeper than 256 levels"))),
        };
        // Both constructor arguments are null, so the conversions tested here have to work without
        // them.
        ExceptionToFailureConverter converter(nullptr, nullptr);
        QCOMPARE(converter.convert(errors[index]).toString(), expected);
    }

    // Whether a failure came from a rejection decides a sign-out: only a 4xx
    // (or an error envelope in a success answer, which has no status) is one.
    void convertedCause_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("envelope");
        QTest::addColumn<int>("cause");
        QTest::newRow("400 text") << 400 << false << int(Failure::Cause::backendRejected);
        QTest::newRow("401 envelope") << 401 << true << int(Failure::Cause::backendRejected);
        QTest::newRow("499 text") << 499 << false << int(Failure::Cause::backendRejected);
        // Status 0 stands for an envelope that came without an error status, and it still counts
        // as a rejection.
        QTest::newRow("envelope in a success answer") << 0 << true << int(Failure::Cause::backendRejected);
        // A 3xx is neither a rejection nor a server error, with or without an envelope, so it must
        // not lead to a sign-out.
        QTest::newRow("300 text") << 300 << false << int(Failure::Cause::noResponse);
        QTest::newRow("302 envelope") << 302 << true << int(Failure::Cause::noResponse);
        QTest::newRow("304 text") << 304 << false << int(Failure::Cause::noResponse);
        QTest::newRow("500 text") << 500 << false << int(Failure::Cause::serverError);
        // The status outranks the envelope: an error list in a 5xx answer does not turn it into a
        // rejection.
        QTest::newRow("503 envelope") << 503 << true << int(Failure::Cause::serverError);
    }
    void convertedCause() {
        QFETCH(int, status);
        QFETCH(bool, envelope);
        QFETCH(int, cause);
        std::exception_ptr error;
        if (envelope) {
            ApiException e(7, QString("no"));
            // The status has to be set before make_exception_ptr, which stores a copy; a later
            // change to e would not reach the converter.
            e.setHttpStatus(status);
            error = std::make_exception_ptr(e);
        } else {
            HttpMethodException e(QString("no"));
            e.setHttpStatus(status);
            error = std::make_exception_ptr(e);
        }
        ExceptionToFailureConverter converter(nullptr, nullptr);
        QCOMPARE(int(converter.convert(error).cause()), cause);
    }

    // Follows one refused answer both ways: the converter gives the user a general text, while the
    // exception's own text keeps the specific reason.
    void refusedAnswerShowsTheFailureText() {
        ExceptionToFailureConverter converter(nullptr, nullptr);
        const TransportException refused(TransportException::Kind::other, std::nullopt,
                                         QString("The server redirected the request to another origin"));
        const Failure failure = converter.convert(std::make_exception_ptr(refused));
        QCOMPARE(failure.getMessage(), QString("Something went wrong"));
        QCOMPARE(failure.cause(), Failure::Cause::noResponse);
        // The log names the reason.
        QCOMPARE(refused.toString(), QString("The server redirected the request to another origin"));
    }

    void tokenModel_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("stored");  // empty: rejected
        // A missing require_challenge is stored as false, but a missing token_type is left out of
        // the stored text altogether.
        QTest::newRow("without token_type")
            << QByteArray("{\"access_token\":\"a\",\"refresh_token\":\"r\"}")
            << "{\"require_challenge\":false,\"access_token\":\"a\",\"refresh_token\":\"r\"}";
        // A null challenge reads as false, and the unknown member x is dropped when the model is
        // written back.
        QTest::newRow("challenge null, type")
            << QByteArray(
                   "{\"require_challenge\":null,\"access_token\":\"a\",\"refresh_token\":\"r\",\"token_type\":\"bearer\",\"x\":1}")
            << "{\"require_challenge\":false,\"access_token\":\"a\",\"refresh_token\":\"r\",\"token_type\":\"bearer\"}";
        QTest::newRow("missing access") << QByteArray("{\"refresh_token\":\"r\"}") << QString();
        // A number is not converted to text: both tokens must be JSON strings.
        QTest::newRow("numeric refresh") << QByteArray("{\"access_token\":\"a\",\"refresh_token\":1}") << QString();
        // Null is accepted for the challenge, but text is not, so "no" is refused and not read as
        // true or false.
        QTest::newRow("challenge as text")
            << QByteArray("{\"require_challenge\":\"no\",\"access_token\":\"a\",\"refresh_token\":\"r\"}") << QString();
    }
    void tokenModel() {
        QFETCH(QByteArray, json);
        QFETCH(QString, stored);
        if (stored.isEmpty()) {
            // Only a JsonTypeError passes. The JSON in these rows must therefore be well formed,
            // since the parse runs inside the same expression.
            QVERIFY_THROWS_EXCEPTION(JsonTypeError, TokenModel::fromJsonModel(Json::parse(json.toStdString())));
        } else {
            QCOMPARE(TokenModel::fromJsonModel(Json::parse(json.toStdString())).toJsonText(), stored);
        }
    }
};

NORVANE_TEST_GUILESS_MAIN(TstEnvelope)

}  // namespace tst_envelope
#include "tst_envelope.moc"
