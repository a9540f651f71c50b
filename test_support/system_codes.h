#pragma once

// The system's own error code for an errno a test names, so that the
// in-memory platform and the injected faults fail as the system's platform
// would, on Linux (the errno itself) and on Windows (the Win32 code).
int systemCode(int errnoValue);
