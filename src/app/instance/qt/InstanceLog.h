#pragma once

#include <QLoggingCategory>

// What happens between instances of the program; its informational lines are off unless
// QT_LOGGING_RULES turns them on ("sonwick.instance.info=true").
Q_DECLARE_LOGGING_CATEGORY(lcInstance)
