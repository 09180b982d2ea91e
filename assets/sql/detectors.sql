-- The detector database "detectors.db": what the framework-detector scripts
-- report (URL routes, template files, configuration files, dynamically created
-- tags, database connections) and the call stacks they read.
-- The program drops every table and runs this script whenever the stored
-- schema version is not the one it expects; bump the version with any change.
--
-- Every row of a findings table carries the source_id of its sources row; the
-- detector scripts look a directory up before they add it.

CREATE TABLE schema_version (
  version_number INTEGER NOT NULL
);
INSERT INTO schema_version (version_number) VALUES (9);

-- Source directories: full path followed by a path separator.
CREATE TABLE sources (
  source_id INTEGER PRIMARY KEY,
  directory TEXT NOT NULL,
  UNIQUE (directory)
);

-- URL routes: the URL and the controller file, class and method behind it.
CREATE TABLE url_tags (
  url TEXT NOT NULL,
  full_path TEXT,
  class_name TEXT,
  method_name TEXT,
  source_id INTEGER NOT NULL
);
CREATE INDEX idx_url_tags_url ON url_tags (url);
CREATE INDEX idx_url_tags_class_method ON url_tags (class_name, method_name);
CREATE INDEX idx_url_tags_full_path ON url_tags (full_path);
CREATE INDEX idx_url_tags_source_id ON url_tags (source_id);

-- Template files; variables holds the variable names separated by commas.
CREATE TABLE template_file_tags (
  full_path TEXT NOT NULL,
  variables TEXT,
  source_id INTEGER NOT NULL
);
CREATE INDEX idx_template_file_tags_source_id ON template_file_tags (source_id);

-- Configuration files with their display labels.
CREATE TABLE config_tags (
  label TEXT,
  full_path TEXT NOT NULL,
  source_id INTEGER NOT NULL
);
CREATE INDEX idx_config_tags_source_id ON config_tags (source_id);

-- Tags that a framework creates at run time; key is the class name and the
-- member name joined by "::".
CREATE TABLE detected_tags (
  key TEXT NOT NULL COLLATE NOCASE,
  type INTEGER NOT NULL,
  class_name TEXT,
  method_name TEXT,
  return_type TEXT,
  namespace_name TEXT,
  signature TEXT,
  comment TEXT,
  is_static INTEGER NOT NULL DEFAULT 0,
  source_id INTEGER NOT NULL
);
CREATE INDEX idx_detected_tags_key ON detected_tags (key, type);
CREATE INDEX idx_detected_tags_source_id ON detected_tags (source_id);

-- Database connections found in the projects' configuration.
CREATE TABLE database_tags (
  label TEXT,
  schema TEXT,
  driver TEXT,
  host TEXT,
  port INTEGER,
  user TEXT,
  password TEXT,
  source_id INTEGER NOT NULL
);
CREATE INDEX idx_database_tags_source_id ON database_tags (source_id);

-- The call stack of one controller method, written before a template-file
-- detection and read by its scripts.
CREATE TABLE call_stacks (
  step_number INTEGER NOT NULL,
  step_type TEXT NOT NULL,
  expression TEXT,
  source_id INTEGER NOT NULL
);
CREATE INDEX idx_call_stacks_source_id ON call_stacks (source_id);
