// The dispatch of the command table: the stack calls a function without arguments, so each row
// has a dispatcher of its own that runs the row's prologue and then its handler.
#include "CommandDispatch.h"

#include <array>
#include <cstddef>
#include <utility>

#include "AppUtils.h"
#include "CommandTable.h"
#include "ModuleState.h"

namespace {
void runPrologue(CommandPrologue prologue) {
    if (prologue == CommandPrologue::kNone) return;
    g_autoScaling = 1;
    if (prologue != CommandPrologue::kAutoScaleTrustedPath || !g_trustedPathPending) return;
    addTrustedPath();
    g_trustedPathPending = isTrustedPathMissing() ? 1 : 0;
}

template <size_t Row>
void dispatchRow() {
    runCommandRow(kCommandRows[Row]);
}

template <size_t... Rows>
constexpr std::array<AcRxFunctionPtr, sizeof...(Rows)> makeDispatchers(
    std::index_sequence<Rows...>) {
    return {{&dispatchRow<Rows>...}};
}

constexpr auto kDispatchers = makeDispatchers(std::make_index_sequence<kCommandCount>());
}  // namespace

AcRxFunctionPtr commandDispatcher(const CommandRow& row) {
    const std::ptrdiff_t index = &row - kCommandRows;
    return index >= 0 && index < kCommandCount ? kDispatchers[index] : nullptr;
}

void runCommandRow(const CommandRow& row) {
    runPrologue(row.prologue);
    if (row.handler != nullptr) row.handler();
}
