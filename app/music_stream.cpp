/*
 * Streams one music frame: samples the visualiser at the keys, shows those colours to the UI
 * through the listener, and sends the same colours to the keyboard.
 */
#include "app/music_stream.h"

#include "app/worker.h"
#include "music/music_frame.h"
#include "music/visualizer.h"

namespace keyloom {

// The listener is told before the send, so the page shows the frame whatever StreamColourFrame
// returns.
JobResult MusicStream::StreamFrame(const Visualizer& visualizer, int keyboard_index) {
    const MusicKeyColours colours = SamplePublishedKeyColours(visualizer);
    listener_.OnMusicFrame(colours);
    JobContext context;
    context.keyboard_index = keyboard_index;
    return jobs_.StreamColourFrame(context, BuildMusicPayload(colours.Keys()));
}

}  // namespace keyloom
