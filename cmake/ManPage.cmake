# Run by the build (brisolo_man_page): the man page PAGE from SOURCE, with
# @PROJECT_VERSION@ and the program's facts as the facts program wrote them to
# FACTS: @BRISOLO_PORT@, the feed's port, and @BRISOLO_SETTINGS_FILE@, the
# settings file's place under the config folder, its hyphens as roff wants them.
file(READ ${FACTS} facts)
string(JSON BRISOLO_PORT GET "${facts}" port)
string(JSON settings GET "${facts}" settings)
string(REPLACE "-" "\\-" BRISOLO_SETTINGS_FILE "${settings}")
configure_file(${SOURCE} ${PAGE} @ONLY)
file(REMOVE ${FACTS})
