#include "flow/controller/Contexts.h"

#include "native/GameFlow.h"

namespace LoadManager {

namespace {
eng::Task<> contextLoaded(int context) {
    co_await eng::waitFor(game::receiver(), game::M_MsgContextChanged_GetMsgTypeId(),
                          eng::whereNumber("state", context));
}
}  // namespace

eng::Task<> loadContext(int context) {
    // Started first: its wait is in place before the native layer can answer.
    eng::Task<> loaded = contextLoaded(context);
    game::loadContext(context);
    co_await std::move(loaded);
}

}  // namespace LoadManager
