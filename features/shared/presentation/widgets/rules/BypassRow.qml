// One bypassed country: its flag and name.
import QtQuick

CountryLabel {
    property string countryCode: ""
    code: countryCode
}
