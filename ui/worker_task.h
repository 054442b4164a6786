#pragma once
// The worker's job codes. A page asks for one through PageHost::PostJob; the worker runs
// the jobs one at a time, in the order they were posted.

namespace keyloom {

enum class WorkerTask : int {
    kStartMusic = 1,       // start the music analyser and load the music page; runs offline too
    kInitialRead = 2,      // the reload sequence, unless it has run
    kDeviceArrived = 3,    // wait 1 s, rescan, re-send what the keyboard missed, reload once
    kWriteKeyMap = 4,      // the key map of the current profile
    kWriteMacros = 5,      // the whole macro area
    kWriteSettings = 6,    // the settings frame (light mode, game flags)
    kWriteKeyColours = 7,  // the per-key colour map of the custom mode
    kFactoryReset = 8,     // 0xEE, 2.5 s, then the reload sequence
};

// True for the jobs that write a table to the keyboard (4 to 8): the ones remembered when
// they could not be sent and drained before the program ends.
constexpr bool IsWriteTask(WorkerTask task) {
    const int code = static_cast<int>(task);
    return code >= 4 && code <= 8;
}

}  // namespace keyloom
