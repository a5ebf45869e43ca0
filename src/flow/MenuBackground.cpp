// Placeholder bodies until the boot screens land.

#include "flow/MenuBackground.h"

#include "flow/ScreenStub.h"

namespace MenuBackground {

namespace {
const ScreenStub kRoot("MenuBackground");
const ScreenStub kLogo("MenuBackgroundLogo");
}  // namespace

// The caller is not a coroutine, so the show runs as a task of its own and nobody waits for it.
void showBG() { eng::RunIndyCoroutine(kRoot.show()); }
void showCustomBG(const std::string&, const Options&) {}
void showLogo() { eng::RunIndyCoroutine(kLogo.show()); }
// Removal needs no task, unlike the show.
void hideLogo() { kLogo.remove(); }
eng::Task<> showIntroStory(bool) { co_await stubFrame(); }
void reset() {}

}  // namespace MenuBackground
