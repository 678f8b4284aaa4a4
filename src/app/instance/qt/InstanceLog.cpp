/*
 * Defines the category; messages below warning are off by default.
 */
#include "app/instance/qt/InstanceLog.h"

Q_LOGGING_CATEGORY(lcInstance, "sonwick.instance", QtWarningMsg)
