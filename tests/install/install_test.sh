#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and runs the installed programs as a new user would:
# HOME and the XDG folders point at empty temporary folders and KV5208_HOME is not set.
#   install_test.sh BUILD_DIR PLUGIN_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
plugins=$(cd "$2" && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/kv5208-install-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

dest=$tmp/dest
prefix=/usr
DESTDIR=$dest cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" ||
    { cat "$tmp/install.log" >&2; echo "FAIL: cmake --install" >&2; exit 1; }
root=$dest$prefix

for f in bin/kv5208 bin/kv5208-cli bin/kv5208-sim share/kv5208/lang/English.Ini share/kv5208/lang/Chinese.Ini \
    share/man/man1/kv5208.1.gz share/man/man1/kv5208-cli.1.gz share/man/man1/kv5208-sim.1.gz \
    share/bash-completion/completions/kv5208-cli share/icons/hicolor/scalable/apps/kv5208.svg \
    share/icons/hicolor/48x48/apps/kv5208.png share/icons/hicolor/256x256/apps/kv5208.png \
    share/mime/packages/kv5208.xml lib/udev/rules.d/70-kv5208.rules; do
    [ -e "$root/$f" ] || fail "not installed: $f"
done
desktop=$(ls "$root"/share/applications/*.desktop 2>/dev/null | head -n 1)
metainfo=$(ls "$root"/share/metainfo/*.metainfo.xml 2>/dev/null | head -n 1)
[ -n "$desktop" ] || fail "no desktop entry installed"
[ -n "$metainfo" ] || fail "no metainfo installed"

# A new user: empty home and XDG folders.
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_CACHE_HOME=$tmp/cache
export XDG_RUNTIME_DIR=$tmp/runtime
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset KV5208_HOME
cd "$tmp"

# The command-line tool from the installed tree.
for program in kv5208 kv5208-cli kv5208-sim; do
    version=$("$root/bin/$program" --version) || fail "$program --version"
    [[ $version =~ ^$program\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "$program --version said: $version"
done
"$root/bin/kv5208-cli" new -o "$tmp/new.dat" || fail "kv5208-cli new"
shown=$("$root/bin/kv5208-cli" show "$tmp/new.dat") || fail "kv5208-cli show"
grep -q "KV-5208" <<<"$shown" || fail "kv5208-cli show said: $shown"

# The desktop program, offscreen, opening the data file named on its command line (as the desktop
# entry passes it), driven through a language change to Chinese and back and closed through its
# exit question.
report=$tmp/driver.txt
: >"$report"
status=0
KV_DRIVER_REPORT=$report QT_PLUGIN_PATH=$plugins QT_QPA_GENERIC_PLUGINS=kvdriver QT_QPA_PLATFORM=offscreen \
    timeout 60 "$root/bin/kv5208" "$tmp/new.dat" >"$tmp/kv5208.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat "$tmp/kv5208.log" >&2; fail "kv5208 ended with status $status"; }
# Qt's own texts turn Chinese with the language when Qt's translations are installed.
qt_cancel=取消
[ -f /usr/share/qt6/translations/qt_zh_CN.qm ] || qt_cancel=Cancel
expected="started
file: $tmp/new.dat
zh menu: 新建(&N)
zh qt: $qt_cancel
en menu: &New
en qt: Cancel
exit asked"
[ "$(cat "$report")" = "$expected" ] || fail "kv5208 run:
$(cat "$report")
expected:
$expected"

# The settings were written in the user's configuration folder and nowhere else.
settings=$XDG_CONFIG_HOME/kv5208/SysInfo.Ini
[ -f "$settings" ] || fail "no $settings"
grep -q "^Language_ID=0" "$settings" 2>/dev/null || fail "Language_ID is not 0 in $settings"
found=$(find "$tmp" -name SysInfo.Ini | sort)
[ "$found" = "$settings" ] || fail "SysInfo.Ini found at: $found"

# The man page of kv5208-cli names every command its help names.
for command in $("$root/bin/kv5208-cli" --help | awk '{ for (i = 1; i < NF; i++) if ($i == "kv5208-cli" && $(i + 1) ~ /^[a-z]/) print $(i + 1) }'); do
    zcat "$root/share/man/man1/kv5208-cli.1.gz" | grep -q -- "$command" || fail "man page lacks $command"
done

# Bash completion of kv5208-cli: commands, and a command's options, as its help names them.
if [ -f /usr/share/bash-completion/bash_completion ]; then
    completions=$(PATH="$root/bin:$PATH" bash -c '
        source /usr/share/bash-completion/bash_completion
        source "$1"
        complete_line() {
            COMP_LINE=$1
            COMP_POINT=${#COMP_LINE}
            read -ra COMP_WORDS <<<"$COMP_LINE"
            [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
            COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
            COMPREPLY=()
            _kv5208_cli
            echo "${COMPREPLY[*]}"
        }
        complete_line "kv5208-cli re"
        complete_line "kv5208-cli write --"' _ "$root/share/bash-completion/completions/kv5208-cli")
    [ "$completions" = "read
--alignment --factory --port --trace --verify --help" ] || fail "bash completion gave: $completions"
fi

# The data file type: the MIME database accepts it and knows the data files' header.
if command -v update-mime-database >/dev/null; then
    update-mime-database "$root/share/mime" 2>"$tmp/mime.log" || { cat "$tmp/mime.log" >&2; fail "update-mime-database"; }
    grep -q "application/x-kv5208-data" "$root/share/mime/types" 2>/dev/null || fail "no data file type"
    head -c 7 "$tmp/new.dat" | grep -q -a -F -f - "$root/share/mime/magic" 2>/dev/null ||
        fail "the data file type does not know the header of a new data file"
fi

# The desktop entry and the metainfo validate, when the validators are installed.
if command -v desktop-file-validate >/dev/null && [ -n "$desktop" ]; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
fi
if command -v appstreamcli >/dev/null && [ -n "$metainfo" ]; then
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate $metainfo"
fi

[ "$failures" -eq 0 ] || exit 1
echo "installed programs work"
