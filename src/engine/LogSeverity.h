#pragma once

// How a log line of a conversion is shown: information, warning or error.
enum LogSeverity : int { LogInfo = 0, LogWarning = 1, LogError = 2 };
