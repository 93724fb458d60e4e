// The message base's lock, taken as the owner of its MESSAGE.CTL.
#include "requests/base_lock.h"

#include "platform/process/run_error.h"
#include "platform/process/signals.h"
#include "requests/message_base.h"

namespace telvo {
namespace {

void LockOrRaise(RecordFile& control) {
  if (!control.LockExclusive(messageBaseSettings.lockWaitMs)) {
    RaiseIfStopped(control.path());
    RaiseRunError("Message base locked by another run", control.path(), kExitTempFail);
  }
}

// A MESSAGE.CTL may be put in place of another between the look at its owner and its open.
constexpr int kOwnerLooks = 3;

}  // namespace

void OpenAsItsOwner(const std::string& controlDosPath, std::optional<ActingAsOwner>& owner,
                    std::optional<RecordFile>& control) {
  for (int look = 1;; ++look) {
    owner.emplace(controlDosPath);
    control.emplace(controlDosPath, /*mustExist=*/true);
    if (!control->regular()) RefuseBase("MESSAGE.CTL is not a regular file", control->path());
    LockOrRaise(*control);
    if (owner->Fits(control->owner())) return;
    const std::string path = control->path();
    control.reset();
    owner.reset();
    if (look == kOwnerLooks) {
      RefuseBase("MESSAGE.CTL changed its owner while it was opened, " +
                     std::to_string(kOwnerLooks) + " times",
                 path);
    }
  }
}

}  // namespace telvo
