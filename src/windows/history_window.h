#pragma once
#include <memory>
#include <string>

#include "history/writer.h"
#include "windows/history_form.h"

namespace windows {

// The History window as the program opens it: built on first opening, read again and
// raised on every one.
class HistoryWindow {
public:
    // `writer`: the session's, or null when it keeps none (the file at `path` is still shown).
    HistoryWindow(std::string path, history::Writer* writer, HistoryForm::ServiceDone service_done);
    ~HistoryWindow();
    HistoryWindow(const HistoryWindow&) = delete;
    HistoryWindow& operator=(const HistoryWindow&) = delete;

    void open();
    HistoryForm* form() const { return form_.get(); }

private:
    std::string path_;
    history::Writer* writer_;
    HistoryForm::ServiceDone service_done_;
    std::unique_ptr<HistoryForm> form_;
};

}  // namespace windows
