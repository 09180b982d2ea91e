// Event types of the SQL tasks.
#pragma once

#include <wx/event.h>

namespace qvn {

class QueryCompleteEventClass;            // SQL statement result (project_sql)
class SqlMetaDataEventClass;              // SQL metadata discovery result (project_sql)

// ---------------------------------------------------------------------------
// Background tasks (posted through a task pool, queued; id = the task's event id)
// ---------------------------------------------------------------------------
// QueryCompleteEventClass: one statement of a SQL task ended, with its whole result (or its last rows).
wxDECLARE_EVENT(EVENT_QUERY_COMPLETE, QueryCompleteEventClass);
// QueryCompleteEventClass: a batch of rows of a running statement, for a task asked for batches.
wxDECLARE_EVENT(EVENT_QUERY_ROWS, QueryCompleteEventClass);
// SqlMetaDataEventClass: the SQL metadata discovery ended, with the connections that failed.
wxDECLARE_EVENT(EVENT_SQL_META_DATA_COMPLETE, SqlMetaDataEventClass);

}  // namespace qvn
