#pragma once
// The three network modules the native layer runs by name: the spinner that
// covers the screen while a server request runs (`NetworkWait`), and the
// popups that tell the player a request failed (`NetworkError`) or timed out
// (`NetworkTimeout`) and offer to retry. All lie on the "Network" layer, over
// every screen and popup.

#include <string>
#include <vector>

#include "native/Task.h"

namespace NetworkWait {
/// Covers the screen with the spinner until a request is answered; one
/// spinner serves any number of overlapping requests. Waits for the fade-in.
[[nodiscard]] eng::Task<> run(std::vector<std::string> args = {});
}  // namespace NetworkWait

namespace NetworkError {
/// Opens the failed-request popup; its retry works after 10 seconds.
[[nodiscard]] eng::Task<> run(std::vector<std::string> args = {});
}  // namespace NetworkError

namespace NetworkTimeout {
/// Opens the timed-out popup; its retry works at once.
[[nodiscard]] eng::Task<> run(std::vector<std::string> args = {});
}  // namespace NetworkTimeout
