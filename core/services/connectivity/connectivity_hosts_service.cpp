/*
 * Downloads the encrypted configuration document, decrypts and validates it, and hands it to the
 * configuration service. The address comes from the configuration in force, so a document can name
 * where the next one is fetched. Each stage must succeed before the next: address check, request,
 * decryption, JSON decoding, field reading, address rules. A failure on the way to updateConfig
 * leaves the current configuration in place and is logged.
 */
#include "core/services/connectivity/connectivity_hosts_service.h"

#include "build_settings.h"
#include "core/errors/exceptions.h"
#include "core/services/http/http_client.h"
#include "core/services/http/json_decode.h"
#include "core/utils/error_zone.h"

#include <QDebug>

using namespace std::chrono_literals;

ConnectivityHostsService::ConnectivityHostsService(std::shared_ptr<AppConfigService> appConfigService)
    : ConnectivityHostsService(std::move(appConfigService), DecryptionParameters::fromBuildValues(),
                               buildsettings::kAllowPlainHttp) {}

ConnectivityHostsService::ConnectivityHostsService(std::shared_ptr<AppConfigService> appConfigService,
                                                   DecryptionParameters parameters, bool allowPlainHttp)
    : m_appConfigService(std::move(appConfigService)),
      m_parameters(std::move(parameters)),
      m_allowPlainHttp(allowPlainHttp) {}

QCoro::Task<void> ConnectivityHostsService::fetchAndUpdateConfig() {
    // The coroutine works on local copies so that it needs no member after a suspension. The
    // shared pointer also keeps the configuration service alive until the update ends, even if
    // this object is destroyed meanwhile.
    auto service = m_appConfigService;
    const DecryptionParameters parameters = m_parameters;
    const bool allowPlainHttp = m_allowPlainHttp;
    const QString address = service->config().connectionConfigUrl;
    // Tested before addressRefusal, which would report an empty address merely as invalid and hide
    // that the value is absent.
    if (address.isEmpty()) {
        qDebug().noquote() << "ConnectivityHostsService: connectivity_config_url is absent from the build-time values, "
                              "the remote configuration is not fetched";
        co_return;
    }
    if (const auto why = AppConfig::addressRefusal(address, allowPlainHttp)) {
        qDebug().noquote() << "ConnectivityHostsService: the document address " + *why +
                                  ", the remote configuration is not fetched";
        co_return;
    }

    // Carries an exception from the request or processing out of the handler to the log below, so
    // it does not reach the awaiting caller.
    std::exception_ptr failure;
    try {
        HttpClientConfig clientConfig;
        clientConfig.connectTimeout = 10s;
        clientConfig.receiveTimeout = 10s;
        clientConfig.deadline = std::chrono::seconds(buildsettings::kRequestDeadlineSeconds);
        clientConfig.maxBodyBytes = kMaxDocumentBytes;
        HttpClient client(clientConfig);
        HttpRequestOptions request = client.makeRequest("GET", address);
        request.plainTextResponse = true;
        const HttpResponse response = co_await client.fetch(request);
        const QString body = QString::fromUtf8(response.rawBody);
        // An empty body ends the update here, before decryption could turn it into a less clear
        // error.
        if (body.isEmpty()) {
            qDebug().noquote() << "ConnectivityHostsService: Empty response from config URL";
            co_return;
        }
        const QString plain = DecryptionService::decrypt(body, parameters);
        const std::string text = plain.toStdString();
        const jsonread::DecodeResult decoded = jsonread::decode(text, HttpClient::kMaxJsonDepth);
        if (!decoded) {
            // Thrown so that unreadable JSON takes the same path to the log as a network or
            // decryption failure.
            throw BaseAppException(QStringLiteral("The document is not readable JSON: ") + decoded.error->reason);
        }
        AppConfig config = AppConfig::fromJson(decoded.value);
        // This check must precede updateConfig, which adopts and saves without one. A document
        // with 33 API addresses, one above the limit, stops here.
        if (const auto why = config.refusal(allowPlainHttp)) {
            throw BaseAppException(QStringLiteral("The document is refused: ") + *why);
        }
        // Awaited inside the try, so the success line follows the finished preference writes and a
        // failing write is caught as well.
        co_await service->updateConfig(std::move(config));
        qDebug().noquote() << "ConnectivityHostsService: Config updated successfully";
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        qDebug().noquote() << "ConnectivityHostsService: Cannot fetch new configuration: " + errorzone::describe(failure);
    }
}
