#pragma once
// Asks the player for one line of text (the player's name) through the
// phone's keyboard, and keeps asking until the native layer accepts the text
// or the player cancels. A refused text is explained by the native layer's
// reason in a popup of its own (id "InputReason", so no other popup on screen
// can stand in for it and leave the request hanging); when that popup
// closes, whichever way, the keyboard opens again.
//
// One request at a time: a new request closes one still waiting for the
// keyboard (its callbacks never run), so two requests never take the same
// answer. A request that has its answer is no longer open: its callback runs
// to its end even if a new request starts meanwhile.

#include <memory>
#include <optional>
#include <string>

#include "native/Scene.h"
#include "native/Task.h"

class GenericPopup;

class Input : public std::enable_shared_from_this<Input> {
  public:
    static constexpr const char* kReasonPopupId = "InputReason";

    /// Opens the keyboard and returns at once; set the callbacks right after.
    static std::shared_ptr<Input> request(std::string title, int maxChar);
    /// Closes the open request, if any, without its callbacks.
    static void close();

    /// Opens the keyboard (again).
    void requestInput();

    std::string title;
    int maxChar = 0;
    /// The last text entered; unset until one was. Set before the callbacks.
    std::optional<std::string> text;
    eng::GameObject gameobject;  // tagged "Input"; carries the request's task
    std::shared_ptr<GenericPopup> reasonPopup;

    /// Runs in the request's task and may wait.
    eng::Callback<> onSuccess;
    eng::Callback<> onCancel;

  private:
    static eng::Task<> run(std::shared_ptr<Input> self);
    static eng::Task<> showReason(std::shared_ptr<Input> self, std::string reason);
    void closeThis();
};
