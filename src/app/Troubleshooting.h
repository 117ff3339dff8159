#pragma once

#include <filesystem>
#include <string>

namespace vrh {

class ProgramPaths;

// Deletes file if it exists and says how that went, in the words the troubleshooting window
// shows: success, "currently in use" when it could not be removed, or "did not exist".
std::string DeleteStep(const std::filesystem::path& file);

// "Delete VRHC.ecd": the step for the client-code file, then the client-code version file is
// removed silently whatever the step's outcome, so the next update fetches the client again.
std::string DeleteClientCode(const ProgramPaths& paths);

// "Delete VRH.dat": the step for the data version file, so the next update fetches all data.
std::string DeleteDataVersion(const ProgramPaths& paths);

}  // namespace vrh
