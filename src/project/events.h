// Temporary umbrella: includes every area's event header.
//
// The types are made once with wxNewEventType during static initialisation
// (wxDEFINE_EVENT), before the application object exists, and are constants
// from then on.
#pragma once

#include <vector>

#include <wx/event.h>
#include <wx/filename.h>
#include <wx/thread.h>

#include "project/app/app_events.h"
#include "project/app/command_events.h"
#include "project/app/file_change_events.h"
#include "project/code_control/editor_events.h"
#include "project/files/file_events.h"
#include "project/index/index_events.h"
#include "project/tasks/event_sink.h"
#include "project/tasks/task_events.h"
#include "project/view/pane_ids.h"
#include "project_php/tag_events.h"
#include "project_sql/sql_events.h"
