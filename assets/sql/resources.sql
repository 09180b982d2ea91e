-- The tag cache "tags.db": files, sources, PHP tags, trait uses, n-grams,
-- directory names, word tokens, the file cabinet and the SQL metadata.
-- The program drops every table and runs this script whenever the stored
-- schema version is not the one it expects; bump the version with any change.
--
-- Ids are INTEGER PRIMARY KEY columns (SQLite assigns them when NULL is
-- inserted). Every pair or tuple that a writer inserts with INSERT OR IGNORE
-- carries a UNIQUE constraint, so that repeated inserts add no duplicate rows.

CREATE TABLE schema_version (
  version_number INTEGER NOT NULL
);
INSERT INTO schema_version (version_number) VALUES (32);

-- Source root directories: full path with a trailing separator.
CREATE TABLE sources (
  source_id INTEGER PRIMARY KEY,
  directory TEXT NOT NULL,
  UNIQUE (directory)
);

CREATE TABLE file_tags (
  file_tag_id INTEGER PRIMARY KEY,
  full_path TEXT NOT NULL,
  name TEXT NOT NULL,
  last_modified DATETIME,
  is_parsed INTEGER NOT NULL DEFAULT 0,
  is_new INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX idx_file_tags_full_path ON file_tags (full_path);
CREATE INDEX idx_file_tags_name ON file_tags (name);

CREATE TABLE file_tags_sources (
  file_tag_id INTEGER NOT NULL,
  source_id INTEGER NOT NULL,
  UNIQUE (file_tag_id, source_id)
);
CREATE INDEX idx_file_tags_sources_source_id ON file_tags_sources (source_id);

-- Two-character pieces of file names (item_id = file_tags.file_tag_id) and of
-- tag keys (item_id = resources.id). A reduced name may hold one piece twice,
-- so repeated rows are allowed.
CREATE TABLE ngram_files (
  piece TEXT NOT NULL,
  item_id INTEGER NOT NULL,
  source_id INTEGER NOT NULL,
  item_piece_count INTEGER NOT NULL,
  type_id INTEGER NOT NULL
);
CREATE INDEX idx_ngram_files_piece ON ngram_files (type_id, piece, item_id, item_piece_count);
CREATE INDEX idx_ngram_files_item_id ON ngram_files (item_id, source_id);

CREATE TABLE ngram_resources (
  piece TEXT NOT NULL,
  item_id INTEGER NOT NULL,
  source_id INTEGER NOT NULL,
  item_piece_count INTEGER NOT NULL,
  type_id INTEGER NOT NULL
);
CREATE INDEX idx_ngram_resources_piece ON ngram_resources (type_id, piece, item_id, item_piece_count);
CREATE INDEX idx_ngram_resources_item_id ON ngram_resources (item_id);
CREATE INDEX idx_ngram_resources_source_id ON ngram_resources (source_id);

-- The PHP tags: one to three rows per declaration (short key, member key,
-- qualified key), one row of type 6 per namespace. PHP names of classes,
-- functions, methods and namespaces ignore case, so keys compare without it.
CREATE TABLE resources (
  id INTEGER PRIMARY KEY,
  file_tag_id INTEGER,
  source_id INTEGER,
  key TEXT NOT NULL COLLATE NOCASE,
  identifier TEXT NOT NULL,
  class_name TEXT,
  type INTEGER NOT NULL,
  namespace_name TEXT,
  signature TEXT,
  return_type TEXT,
  comment TEXT,
  is_protected INTEGER NOT NULL DEFAULT 0,
  is_private INTEGER NOT NULL DEFAULT 0,
  is_static INTEGER NOT NULL DEFAULT 0,
  is_dynamic INTEGER NOT NULL DEFAULT 0,
  is_native INTEGER NOT NULL DEFAULT 0,
  has_variable_args INTEGER NOT NULL DEFAULT 0,
  UNIQUE (file_tag_id, source_id, key, identifier, type, class_name, namespace_name)
);
CREATE INDEX idx_resources_key ON resources (key, type);
CREATE INDEX idx_resources_file_tag_id ON resources (file_tag_id);
CREATE INDEX idx_resources_source_id ON resources (source_id);
-- Whether the cache holds any project tag, without reading every row.
CREATE INDEX idx_resources_is_native ON resources (is_native);

-- Trait uses of classes: two rows per use (qualified and short key of the
-- using class); aliases and instead_ofs are comma-separated lists.
CREATE TABLE trait_resources (
  key TEXT NOT NULL COLLATE NOCASE,
  file_tag_id INTEGER,
  source_id INTEGER,
  class_name TEXT NOT NULL,
  namespace_name TEXT,
  trait_name TEXT NOT NULL,
  trait_namespace_name TEXT,
  aliases TEXT,
  instead_ofs TEXT,
  UNIQUE (key, file_tag_id, source_id, class_name, namespace_name, trait_name, trait_namespace_name)
);
CREATE INDEX idx_trait_resources_key ON trait_resources (key);
CREATE INDEX idx_trait_resources_file_tag_id ON trait_resources (file_tag_id);
CREATE INDEX idx_trait_resources_source_id ON trait_resources (source_id);

-- Directories that hold project files; relative_path is the path below the
-- source root, path the full path, both with a trailing separator.
CREATE TABLE directory_tags (
  source_id INTEGER NOT NULL,
  name TEXT NOT NULL,
  relative_path TEXT NOT NULL,
  path TEXT NOT NULL,
  UNIQUE (source_id, path)
);
CREATE INDEX idx_directory_tags_name ON directory_tags (name);
CREATE INDEX idx_directory_tags_path ON directory_tags (path);

-- Words of the project's non-PHP files, once per file. The key is the table
-- itself (no row ids): the prefix query reads it in token order, and the one
-- index serves the deletion of a file's words.
CREATE TABLE token_tags (
  token TEXT NOT NULL,
  source_id INTEGER NOT NULL,
  file_tag_id INTEGER NOT NULL,
  PRIMARY KEY (token, file_tag_id, source_id)
) WITHOUT ROWID;
CREATE INDEX idx_token_tags_file_tag_id ON token_tags (file_tag_id);

-- The file cabinet: bookmarked files and directories (a directory's full_path
-- ends with a separator). The same path may be stored twice.
CREATE TABLE file_cabinet_items (
  file_cabinet_item_id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  full_path TEXT NOT NULL
);
CREATE INDEX idx_file_cabinet_items_name ON file_cabinet_items (name);

-- Table and column names of the user's SQL connections, keyed by the
-- connection's hash, for SQL completion and searches.
CREATE TABLE db_tables (
  connection_label TEXT NOT NULL,
  table_name TEXT NOT NULL,
  UNIQUE (connection_label, table_name)
);
CREATE INDEX idx_db_tables_table_name ON db_tables (table_name, connection_label);

CREATE TABLE db_columns (
  column_name TEXT NOT NULL,
  connection_label TEXT NOT NULL,
  UNIQUE (column_name, connection_label)
);
