// What SDL's audio needs in the page: browsers hold sound back until the player first
// touches, clicks or presses a key, and the audio context resumes then.
mergeInto(LibraryManager.library, {
  engine_audio_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  engine_audio_helpers: function() {},
});
