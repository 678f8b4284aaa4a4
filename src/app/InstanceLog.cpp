/*
 * Defines the logging category for single-instance messages, shown from warnings up by default.
 */
#include "app/InstanceLog.h"

Q_LOGGING_CATEGORY(lcInstance, "sonwick.instance", QtWarningMsg)
