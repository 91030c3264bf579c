# Makes a build folder's own inventory lock file (-DLOCK_FILE=path): empty, its builder's, and
# writable by no one else, as the program requires of any lock file it takes.
file(TOUCH "${LOCK_FILE}")
file(CHMOD "${LOCK_FILE}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
