# The installation's user accounts: the first signed user file with its administrator, and the
# authentication switch. Sourced by scripts/install once the installation root is recorded, so
# that HulmUsers finds the installation's user file (HULM_AuthFile of conf/hulm.conf).

accounts_interactive() { [ -t 0 ] && [ -r /dev/tty ]; }

# need_admin NAME: the name given, or asked on the terminal; letters and digits only.
need_admin() {
  local admin=$1
  if [ -z "$admin" ]; then
    accounts_interactive || { echo "install: the first user file needs --admin NAME and --password PASS" >&2; return 1; }
    read -r -p "Administrator's user name: " admin </dev/tty
  fi
  if ! [[ "$admin" =~ ^[A-Za-z0-9]{1,63}$ ]]; then
    echo "install: user names hold letters and digits only, 1 to 63" >&2; return 1
  fi
  printf '%s' "$admin"
}

# need_password NAME PASSWORD: the password given, or asked twice on the terminal without echo.
# Never empty, never the name itself, never a word an installation would ship as its default.
need_password() {
  local name=$1 password=$2 again lower
  if [ -z "$password" ]; then
    accounts_interactive || { echo "install: the administrator '$name' needs --password PASS" >&2; return 1; }
    read -r -s -p "Password for '$name': " password </dev/tty; echo >/dev/tty
    read -r -s -p "Password for '$name' again: " again </dev/tty; echo >/dev/tty
    [ "$password" = "$again" ] || { echo "install: the two passwords differ" >&2; return 1; }
  fi
  if ! [[ "$password" =~ ^[A-Za-z0-9]{1,63}$ ]]; then
    echo "install: passwords hold letters and digits only, 1 to 63" >&2; return 1
  fi
  lower=$(printf '%s' "$password" | tr '[:upper:]' '[:lower:]')
  case "$lower" in
    "$(printf '%s' "$name" | tr '[:upper:]' '[:lower:]')"|admin|administrator|password|hulm|secret|changeme|default)
      echo "install: that password is too easy to guess; choose another" >&2; return 1 ;;
  esac
  printf '%s' "$password"
}

# install_user_file USERS_PROGRAM ADMIN PASSWORD AUTH
#   A valid user file keeps its accounts; a named administrator gets the password given (and is
#   added when missing). Without a file, one is made with the administrator (asked for on a
#   terminal when not given). AUTH: on or off, or empty to leave the switch (a new file starts on).
install_user_file() {
  local users=$1 admin=$2 password=$3 auth=$4
  if "$users" list >/dev/null 2>&1; then
    if [ -n "$admin" ]; then
      admin=$(need_admin "$admin") || return 1
      password=$(need_password "$admin" "$password") || return 1
      if "$users" list | grep -qix "$admin\( (administrator)\)\{0,1\}"; then
        printf '%s\n' "$password" | "$users" password "$admin" >/dev/null || return 1
        echo "user accounts: password of '$admin' set"
      else
        printf '%s\n' "$password" | "$users" add "$admin" --admin >/dev/null || return 1
        echo "user accounts: administrator '$admin' added"
      fi
    else
      echo "user accounts: kept"
    fi
  else
    admin=$(need_admin "$admin") || return 1
    password=$(need_password "$admin" "$password") || return 1
    if ! printf '%s\n' "$password" | "$users" create --admin "$admin" >/dev/null; then
      echo "install: a user file that is there but damaged is left for you to restore or remove" >&2
      return 1
    fi
    echo "user accounts: created with administrator '$admin'"
  fi
  if [ -n "$auth" ]; then
    "$users" auth "$auth" >/dev/null || return 1
  fi
  echo "user accounts: $("$users" auth query)"
}
