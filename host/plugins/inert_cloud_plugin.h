// The cloud service's two plug-ins (authentication and core). The cloud
// service's desktop library is not part of this client and nothing in the
// application calls these plug-ins; they are registered in their places so
// that the registration order stays that of the product.
#pragma once

#include <QObject>

namespace host {

class InertCloudPlugin : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool available READ available CONSTANT)
public:
    using QObject::QObject;

    // No cloud service is reachable through this plug-in.
    bool available() const { return false; }
};

}  // namespace host
