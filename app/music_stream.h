#pragma once
// The music frames the worker streams while the music page is shown: the visualiser's
// picture sampled at the keys, handed to the UI (the page's picture) and sent to the
// keyboard, both from the same colours. Worker thread only.

#include "protocol/keyboard_jobs.h"

namespace keyloom {

class Visualizer;
class WorkerListener;

class MusicStream {
public:
    MusicStream(KeyboardJobs& jobs, WorkerListener& listener) : jobs_(jobs), listener_(listener) {}

    // Builds and streams one frame from `visualizer` to the keyboard at `keyboard_index`.
    JobResult StreamFrame(const Visualizer& visualizer, int keyboard_index);

private:
    KeyboardJobs& jobs_;
    WorkerListener& listener_;
};

}  // namespace keyloom
