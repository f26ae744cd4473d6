#pragma once

// Synthesis module: small sound-generating and sound-shaping objects over shared read-only
// tables. The tables are built on first use; loading the library only creates their locks.

#ifdef __cplusplus
extern "C" {
#endif

// Creates the locks of the five shared tables and registers the exit handlers that delete them.
// The C runtime runs it while the library is loaded; calling it again does nothing.
void synth_static_init (void);

// Exit handlers: each deletes the lock of one shared table.
void synth_sinc_lock_exit (void);
void synth_svf_noise_lock_exit (void);
void synth_ladder_noise_lock_exit (void);
void synth_cosine_lock_exit (void);
void synth_blep_lock_exit (void);

#ifdef __cplusplus
}
#endif
