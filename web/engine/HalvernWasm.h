#pragma once

// The engine's C interface for the browser edition: one engine instance per
// handle, parameters by table index (or ID), prepare, in-place processing of
// float buffers, latency and meter values. Compiled into the standalone
// WebAssembly module (web/CMakeLists.txt) and, for the test that compares
// it with the desktop, natively. Every function but halvern_create() and
// halvern_prepare() is real-time safe.

#ifdef __cplusplus
extern "C" {
#endif

typedef struct HalvernEngine HalvernEngine;

// The number of parameters and their IDs, in the table's order (the
// indices below).
int halvern_parameter_count (void);
const char* halvern_parameter_id (int index);

// Room for one NUL-terminated parameter ID written by the caller (64
// bytes), for halvern_set_parameter_by_id() from JavaScript.
char* halvern_id_buffer (HalvernEngine* engine);

// A new engine with every parameter at its default; NULL when out of
// memory. halvern_destroy() frees it.
HalvernEngine* halvern_create (void);
void halvern_destroy (HalvernEngine* engine);

// Stores a parameter's plain value (made legal: clamped and on its step
// grid) and returns the value stored; it reaches the chain at the next
// prepare or block. Unknown indices or IDs change nothing and return NaN.
float halvern_set_parameter (HalvernEngine* engine, int index, float plain);
float halvern_set_parameter_by_id (HalvernEngine* engine, const char* id, float plain);
float halvern_get_parameter (const HalvernEngine* engine, int index);

// Prepares for a sample rate and blocks of up to maxBlock samples, and
// sizes the two channel buffers to maxBlock. Returns 0, or -1 for a rate
// (8 kHz to 768 kHz) or block size (1 to 65536) out of range, when nothing
// changes; natively also when out of memory (in WebAssembly, without
// exceptions, an allocation that fails traps).
int halvern_prepare (HalvernEngine* engine, double sampleRate, int maxBlock);

// The channel buffers of maxBlock floats each (NULL before prepare).
float* halvern_left (HalvernEngine* engine);
float* halvern_right (HalvernEngine* engine);

// Processes numSamples (at most maxBlock) of the channel buffers in place;
// stereo = 0 is the mono layout (left only). halvern_process_bypassed()
// plays the input delayed by the latency instead. Before prepare, or with
// numSamples out of range, nothing happens.
void halvern_process (HalvernEngine* engine, int numSamples, int stereo);
void halvern_process_bypassed (HalvernEngine* engine, int numSamples, int stereo);

// The latency to report, in samples.
int halvern_latency (const HalvernEngine* engine);

// A channel's meter level (0 ... 1, the followers' double value, as the
// desktop's meter reads it).
double halvern_meter_level (const HalvernEngine* engine, int channel);

// The block path that runs: 1 software flush, 2 SSE2, 3 AVX2.
int halvern_block_path (const HalvernEngine* engine);

#ifdef __cplusplus
}
#endif
