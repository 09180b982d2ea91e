/*
 * Defines the event type values under which the SQL tasks post results.
 */
#include "project_sql/sql_events.h"

namespace qvn {

wxDEFINE_EVENT(EVENT_QUERY_COMPLETE, QueryCompleteEventClass);
wxDEFINE_EVENT(EVENT_QUERY_ROWS, QueryCompleteEventClass);
wxDEFINE_EVENT(EVENT_SQL_META_DATA_COMPLETE, SqlMetaDataEventClass);

}  // namespace qvn
