"""Sling Hoops sounds: small synthesisers that write the game's WAV files."""
