// The three standard descriptors, made safe before kerfit opens anything.
#pragma once

namespace kerfit {

// Opens the null device on each of descriptors 0, 1 and 2 that is closed, so that
// no file kerfit opens later (an input, an output file, the spill file) can
// land there and receive its notices or messages. Must run before anything
// else is opened. False when even the null device cannot be put there: the
// run then ends with `exit_fatal`, and there is nowhere to say why.
[[nodiscard]] bool open_closed_standard_descriptors();

}  // namespace kerfit
