// The message base taken for a run's messages: MESSAGE.CTL opened and locked, as its owner when
// the run is root.
#pragma once

#include <optional>
#include <string>

#include "platform/files/acting_as_owner.h"
#include "platform/files/record_file.h"

namespace telvo {

// Opens and locks the control file at controlDosPath in control, with owner acting as its owner
// when the process is root: the owner is looked up by name, then the file opened and locked is
// checked to belong to that user (the name may have named another file meanwhile), else both are
// let go and looked at again; a file that keeps changing is refused. Waits for another run's lock
// at most messageBaseSettings.lockWaitMs ("Message base locked by another run", 75), and a stop
// signal while it waits raises the stop. A control file that is not a regular file is refused.
void OpenAsItsOwner(const std::string& controlDosPath, std::optional<ActingAsOwner>& owner,
                    std::optional<RecordFile>& control);

}  // namespace telvo
