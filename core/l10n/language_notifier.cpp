/*
 * Holds the one shared LanguageNotifier, created on the first instance() call.
 */
#include "core/l10n/language_notifier.h"

namespace l10n {

LanguageNotifier& LanguageNotifier::instance() {
    static LanguageNotifier notifier;
    return notifier;
}

}  // namespace l10n
