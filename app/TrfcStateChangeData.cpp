// The one module-wide state-change options record.
#include "TrfcStateChangeData.h"

#include <memory>

namespace {
// Holds the record in a function-local static, made on first use; replacing it deletes the old
// one, so no reference from stateChangeOptions may be kept across replaceStateChangeOptions.
std::unique_ptr<TrfcStateChangeData>& optionsSlot() {
    static std::unique_ptr<TrfcStateChangeData> options(new TrfcStateChangeData());
    return options;
}
}  // namespace

TrfcStateChangeData& stateChangeOptions() { return *optionsSlot(); }

// The copy is made before reset deletes the old record, so the current options may themselves be
// passed in.
void replaceStateChangeOptions(const TrfcStateChangeData& options) {
    optionsSlot().reset(new TrfcStateChangeData(options));
}
