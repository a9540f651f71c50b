// The Windows platform itself, in a scratch folder.
