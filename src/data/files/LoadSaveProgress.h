#pragma once
// The progress message of loading and saving data sets. The GUI toolkit, an
// upper layer, delivers it: the data layer hands it over through the poster
// that the GUI registers (ProjectProgress.h), which queues the GUI's own copy
// for the progress target. With no target, or no poster, nothing is shown.
#include <cstdint>
#include <memory>
#include <string>

class TProgressTarget;

class LoadSaveProgressEvent {
public:
    // The event kind the GUI knows it by.
    static constexpr int32_t kKind = 38;

    LoadSaveProgressEvent(std::wstring text, int32_t tableId, bool hasTableId)
        : fText(std::move(text)),
          fTableId(tableId),
          fHasTableId(hasTableId) {}
    virtual ~LoadSaveProgressEvent() = default;

    // A new event with every field copied, for the queue to keep.
    virtual std::unique_ptr<LoadSaveProgressEvent> Copy() const {
        return std::make_unique<LoadSaveProgressEvent>(*this);
    }

    int32_t GetKind() const { return kKind; }
    // The message name, such as "ProgressSave%s".
    const std::wstring& GetText() const { return fText; }
    int32_t GetTableId() const { return fTableId; }
    bool HasTableId() const { return fHasTableId; }
    void SetTableId(int32_t tableId) { fTableId = tableId; }

    // Hands the event to the GUI for the target.
    void Post(TProgressTarget* target) const;

private:
    std::wstring fText;
    int32_t fTableId;
    bool fHasTableId;
};
