#!/usr/bin/env bash
# The main job as a person runs it: the built front end (native/bin/ordalis-run of the build
# folder under test, which starts that folder's simulator and module), from folders of its own,
# with the names, permissions, links, streams, signals and limits that Linux users give it.
# main_job_test.sh CASE, with ORDALIS_BUILD_DIR the build folder; every case works in a private
# temporary folder of its own, removed at the end. Exit 77 means the case cannot be tried here.
# A case is a branch "NAME)" of the case below, at the start of its line: tests/CMakeLists.txt
# reads those lines and makes each the test MainJob.NAME.
# ORDALIS_FRONT_END names another build of the front end to run instead (the sanitizers' one).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${ORDALIS_BUILD_DIR:?}
run=${ORDALIS_FRONT_END:-$build/native/bin/ordalis-run}
[ -x "$run" ] || { echo "main_job_test.sh: $run is not built" >&2; exit 1; }
export WINEPREFIX=$build/wineprefix
name=$1
# Root may write anywhere, /dev among it: a front end whose handling of names broke could replace
# /dev/null or /dev/stdout with a file of its own. So as root every case runs in a mount
# namespace of its own whose /dev is read-only (its devices still take writes), where such a
# fault fails the case and leaves the machine alone. Other users cannot write into /dev.
if [ "$(id -u)" -eq 0 ] && [ -z "${ORDALIS_PRIVATE_DEV:-}" ]; then
    # A root that is no mount point (a chroot's) takes no propagation; /dev is one there.
    ORDALIS_PRIVATE_DEV=1 exec unshare --mount --propagation unchanged -- bash -c \
        'if mountpoint -q /dev; then mount --make-private /dev
         else mount --make-rprivate / && mount --bind /dev /dev; fi &&
         mount -o remount,bind,ro /dev && exec bash "$0" "$@"' "$0" "$@"
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/main-job-$name.XXXXXX")
user= # a user made for a case, removed at the end
# A coverage build's programs write their counts beside the build's objects, which the user may
# not write: theirs go to the user's home instead, where nobody reads them.
as_user() { # as_user COMMAND...: runs it as $user, with a Wine prefix of the user's own
    setpriv --reuid="$user" --regid="$user" --clear-groups env HOME="$work/home" \
        WINEPREFIX="$work/home/prefix" ORDALIS_WINESERVER_SECONDS=0 \
        GCOV_PREFIX="$work/home/counts" "$@"
}
# Lets $user reach PATH: a folder on the way that the user may not enter (a checkout under /root)
# is covered, in this case's own mount namespace, with one that holds only the way on (the folder
# below it, bound back in through a descriptor, which mount must not turn back into a name).
# Nobody outside the namespace sees any of it.
let_user_reach() {
    local above=/ rest=${1#/} part
    # Covers must stay in this namespace: every mount private first. A root that is no mount
    # point (a bare chroot's) cannot be made so, nor can what holds it be seen.
    mountpoint -q / || { echo "the root is no mount point: mounts here might propagate" >&2; return 1; }
    mount --make-rprivate / || return
    while [ -n "$rest" ]; do
        part=${rest%%/*}
        rest=${rest#"$part"}
        rest=${rest#/}
        if ! setpriv --reuid="$user" --regid="$user" --clear-groups test -x "$above"; then
            exec 8<"${above%/}/$part" &&
                mount -t tmpfs -o mode=755 tmpfs "$above" &&
                mkdir "${above%/}/$part" &&
                mount --no-canonicalize --bind /proc/self/fd/8 "${above%/}/$part" || return
            exec 8<&-
        fi
        above=${above%/}/$part
    done
}
cleanup() {
    if [ -n "$user" ]; then
        as_user wineserver -w # the user's Wine server, which ends right after its last program
        # The folder of its socket, which Debian's Wine makes under /tmp and names in the prefix.
        server=$(cat "$work/home/prefix/wineserver" 2>/dev/null)
        case $server in
        wine-*) [ "$(stat -c %U "/tmp/$server")" = "$user" ] && rm -rf "/tmp/$server" ;;
        esac
        userdel "$user"
    fi
    # Mounts made by a case, in its own mount namespace, innermost first.
    awk -v w="$work/" 'index($2, w) == 1 { print $2 }' /proc/self/mounts | sort -r |
        while read -r m; do umount "$m"; done
    chattr -R -i "$work" 2>/dev/null
    chmod -R u+rwx "$work" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
failures=0

fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# expect_file WHAT FILE EXPECTED_FILE
expect_file() {
    cmp -s "$2" "$3" || fail "$1: $2 differs from $3"
}

# expect_text WHAT FILE TEXT: the file holds TEXT and a line break.
expect_text() {
    [ "$(cat "$2" 2>/dev/null)" = "$3" ] && [ -f "$2" ] || fail "$1: $2 holds '$(cat "$2" 2>/dev/null)', not '$3'"
}

# Nothing of a run may stay behind in FOLDER: no temporary file, whatever its name.
expect_no_temporary() {
    if compgen -G "$1/.ordalis-run-*" >/dev/null; then
        fail "temporary files left in $1: $(ls -A "$1")"
    fi
}

# expect_status WHAT ACTUAL EXPECTED
expect_status() {
    [ "$2" = "$3" ] || fail "$1: exit $2, not $3"
}

# The state letter of process PID (R, S, T, Z...), or nothing once it is gone.
process_state() {
    local stat
    read -r stat <"/proc/$1/stat" 2>/dev/null || return 0
    stat=${stat##*) }
    echo "${stat%% *}"
}

# The processes of process group GROUP (from /proc): the simulator and whatever runs in its group.
group_members() {
    local stat fields pgrp
    for stat in /proc/[0-9]*/stat; do
        read -r fields <"$stat" 2>/dev/null || continue
        read -r _ _ pgrp _ <<<"${fields##*) }"
        [ "$pgrp" = "$1" ] && { stat=${stat#/proc/} && echo "${stat%/stat}"; }
    done
    return 0
}

has_simulator() { [ -n "$(simulator_of "$1")" ]; }

# wait_until WHAT COMMAND...: polls COMMAND until it succeeds, for at most 30 seconds (a bound,
# not a measure: every wait here is for an event that comes at once or never).
wait_until() {
    local what=$1 end=$((SECONDS + 30))
    shift
    while ((SECONDS < end)); do
        "$@" && return 0
        sleep 0.1
    done
    "$@" && return 0
    fail "$what"
    return 1
}

# The simulator that front end PID started: its child once Wine runs hostsim.exe in it.
simulator_of() {
    local child
    for child in $(cat /proc/"$1"/task/*/children 2>/dev/null); do
        [ "$(cat /proc/$child/comm 2>/dev/null)" = hostsim.exe ] && echo "$child"
    done
}

examples=$root/examples
# What a run under strace is given: a sanitized front end's leak check cannot work under ptrace.
untraceable=ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
printf 'pear\napple\nfig\n' >"$work/in.txt"
sorted=$'apple\nfig\npear'
case $name in
ConcurrentRuns)
    # Eight runs at once, each from a folder of its own, reaching the front end by different
    # paths, with the input as a file, a relative name or standard input, and the output to a
    # file or standard output.
    names=(numbered_items prices accented_words numbered_items prices accented_words
        numbered_items prices)
    pids=()
    for i in "${!names[@]}"; do
        folder="$work/run $i ünï"
        mkdir -p "$folder"
        cp "$examples/${names[$i]}.txt" "$folder/in.txt"
        (
            cd "$folder" || exit 1
            case $((i % 4)) in
            0) "$run" --locale en-US in.txt >out.txt 2>err.txt ;;
            1) "$run" --locale=en-US "$folder/in.txt" -o out.txt 2>err.txt ;;
            2) "$run" --locale en-US - <in.txt >out.txt 2>err.txt ;;
            3) "$(realpath --relative-to=. "$run")" --locale en-US in.txt -o "$folder/out.txt" 2>err.txt ;;
            esac
            echo $? >status.txt
        ) &
        pids+=($!)
    done
    wait "${pids[@]}"
    for i in "${!names[@]}"; do
        folder="$work/run $i ünï"
        [ "$(cat "$folder/status.txt")" = 0 ] || fail "run $i: exit $(cat "$folder/status.txt"): $(cat "$folder/err.txt")"
        [ -s "$folder/err.txt" ] && fail "run $i wrote to standard error: $(cat "$folder/err.txt")"
        expect_file "run $i" "$folder/out.txt" "$examples/${names[$i]}.sorted.txt"
    done
    ;;
FullStandardOutput)
    # The result, the front end's help and its version line, each to a full standard output.
    for args in "$examples/prices.txt" --help --version; do
        "$run" $args >/dev/full 2>"$work/err.txt"
        expect_status "$args" $? 1
        expect_text "$args" "$work/err.txt" "ordalis-run: cannot write standard output: No space left on device"
    done
    ;;
ClosedOutputPipe)
    # A reader that stops early: far more output than a pipe holds, so a write must meet the
    # closed pipe. The run ends quietly with 141, as sort does. The paragraphs stay within the
    # module's limit, whose note on standard error may come before the pipe closes or not.
    for n in $(seq 25000); do echo "line $n of a file"; done >"$work/big.txt"
    "$run" "$work/big.txt" 2>"$work/err.txt" | head -c 1 >/dev/null
    expect_status "closed pipe" "${PIPESTATUS[0]}" 141
    [ -s "$work/err.txt" ] && fail "closed pipe: $(cat "$work/err.txt")"
    ;;
FileSizeLimit)
    # A file system that fills up: the file size limit stops the write at 64 KB.
    for n in $(seq 20000); do echo "line $n of a file that does not fit"; done >"$work/big.txt"
    echo kept >"$work/target.txt"
    "$run" --requests >/dev/null # starts the Wine server outside the limit
    (
        ulimit -f 64
        cd "$work" && "$run" big.txt -o target.txt
    ) 2>"$work/err.txt"
    expect_status "limit" $? 1
    expect_text "message" "$work/err.txt" "ordalis-run: cannot write target.txt: File too large"
    expect_text "target" "$work/target.txt" kept
    expect_no_temporary "$work"
    ;;
UnwritableFolder)
    # Root writes into any folder whatever its mode, but makes no new file in an immutable one
    # and removes none from an append-only one: there the result is written into the file itself
    # (a new one made in place), and nothing is left. An immutable or append-only target is
    # refused with its reason and stays as it was.
    cd "$work" || exit 1
    # what | the flag | on | a target before | status | message (FILE: the target)
    while IFS='|' read -r what flag on exists status message; do
        mkdir "$what"
        file=$what/target.txt
        [ "$exists" = yes ] && echo kept >"$file"
        inode=$(stat -c %i "$file" 2>/dev/null)
        flagged=$what
        [ "$on" = target ] && flagged=$file
        chattr "+$flag" "$flagged" 2>/dev/null || { echo "chattr +$flag does not work here" >&2; exit 77; }
        "$run" "$examples/prices.txt" -o "$file" 2>err.txt
        expect_status "$what" $? "$status"
        chattr "-$flag" "$flagged"
        if [ "$status" = 0 ]; then
            [ -s err.txt ] && fail "$what: $(cat err.txt)"
            expect_file "$what" "$file" "$examples/prices.sorted.txt"
            [ -z "$inode" ] || [ "$(stat -c %i "$file")" = "$inode" ] || fail "$what: another file"
        else
            expect_text "$what" err.txt "ordalis-run: cannot write $file: $message"
            if [ "$exists" = yes ]; then expect_text "$what" "$file" kept; fi
        fi
        [ "$(ls -A "$what")" = "$([ "$exists$status" = no1 ] || echo target.txt)" ] ||
            fail "$what holds $(ls -A "$what")"
    done <<'TABLE'
immutable-folder|i|folder|yes|0|
append-only-folder|a|folder|yes|0|
new-in-append-only|a|folder|no|0|
new-in-immutable|i|folder|no|1|Operation not permitted
immutable-target|i|target|yes|1|it is immutable
append-only-target|a|target|yes|1|it is append-only
TABLE
    ;;
KernelLinks)
    # The kernel follows the links of -o with every protection it applies, as for any other
    # open: on a mount that follows no links (nosymfollow, in this case's own mount namespace)
    # a link is refused for writing as it is for reading, and the file it names (someone else's,
    # with a second hard link) stays as it was; the same links elsewhere are followed. With
    # fs.protected_symlinks on, a link that another user planted in a sticky folder open to all
    # is refused to root, and so is a planted file with fs.protected_regular (both are the
    # machine's settings, which a case does not change: each part runs where its setting is on).
    [ "$(id -u)" = 0 ] || { echo "mounts need root" >&2; exit 77; }
    cd "$work" || exit 1
    mkdir real links
    printf 'b\na\n' >real/target.txt
    chown 1000:1000 real/target.txt && chmod 600 real/target.txt
    ln real/target.txt real/second.txt
    ln -s "$work/real/target.txt" links/absolute
    ln -s ../real/target.txt links/relative
    files() { stat -c '%a %u:%g %h %i' real/target.txt; ls -A real links; }
    before=$(files)
    mount --bind links links && mount -o remount,bind,nosymfollow links ||
        { echo "nosymfollow does not work here" >&2; exit 77; }
    for link in absolute relative; do
        "$run" links/$link >/dev/null 2>err.txt
        expect_text "reading $link" err.txt "ordalis-run: cannot read links/$link: Too many levels of symbolic links"
        "$run" in.txt -o links/$link 2>err.txt
        expect_status "nosymfollow $link" $? 1
        expect_text "nosymfollow $link" err.txt "ordalis-run: cannot write links/$link: Too many levels of symbolic links"
        expect_text "nosymfollow $link" real/target.txt $'b\na'
        [ "$(files)" = "$before" ] || fail "nosymfollow $link: was $before; now $(files)"
    done
    umount links
    for link in absolute relative; do
        printf 'b\na\n' >real/target.txt
        "$run" links/$link -o links/$link 2>err.txt
        expect_status "$link" $? 0
        expect_text "$link" real/target.txt $'a\nb'
        [ "$(files)" = "$before" ] || fail "$link: was $before; now $(files)"
    done
    if [ "$(cat /proc/sys/fs/protected_symlinks)" = 1 ]; then
        mkdir shared && chmod 1777 shared
        ln -s "$work/real/target.txt" shared/planted
        chown -h 12345:12345 shared/planted
        "$run" in.txt -o shared/planted 2>err.txt
        expect_status "planted link" $? 1
        expect_text "planted link" err.txt "ordalis-run: cannot write shared/planted: Permission denied"
        expect_text "planted link" real/target.txt $'a\nb'
        expect_no_temporary "$work/shared"
    else
        echo "fs.protected_symlinks is off here: a planted link is not tried" >&2
    fi
    # With fs.protected_regular on, another user's file in a sticky folder open to all, whose
    # owner is not the folder's, is refused to root as sort -o's open is.
    if [ "$(cat /proc/sys/fs/protected_regular)" -ge 1 ]; then
        mkdir -p shared && chmod 1777 shared
        printf 'b\na\n' >shared/theirs.txt
        chown 12345:12345 shared/theirs.txt
        "$run" in.txt -o shared/theirs.txt 2>err.txt
        expect_status "planted file" $? 1
        expect_text "planted file" err.txt "ordalis-run: cannot write shared/theirs.txt: Permission denied"
        expect_text "planted file" shared/theirs.txt $'b\na'
        expect_no_temporary "$work/shared"
    else
        echo "fs.protected_regular is off here: a planted file is not tried" >&2
    fi
    expect_no_temporary "$work/real"
    expect_no_temporary "$work/links"
    ;;
OneWriter)
    # A file written in place (it has a second hard link) waits for a writer that holds its lock
    # (flock, which holds it while cat reads a FIFO that this shell keeps open): the run's request
    # shows in /proc/locks as blocked, the file is untouched meanwhile, and once the lock is let go
    # the file is the whole result, the same file with both names. A stop signal ends the wait,
    # and the file stays as it was. The holder is a process that lives while it holds the lock: in
    # a PID namespace, /proc/locks leaves out a lock whose process has ended, and the requests
    # blocked on it with it.
    command -v flock >/dev/null || { echo "flock is not installed" >&2; exit 77; }
    cd "$work" || exit 1
    for n in $(seq 20000); do echo "old line $n"; done >target.txt
    cp target.txt old.txt
    ln target.txt link.txt
    mkfifo hold
    inode=$(stat -c %i target.txt)
    waiting() { # the run's request for the lock of target.txt, blocked
        awk -v pid="${pid:-0}" -v inode=":$inode" '$2 == "->" && $6 == pid &&
            substr($7, length($7) - length(inode) + 1) == inode { found = 1 }
            END { exit !found }' /proc/locks
    }
    for round in release TERM; do
        flock --exclusive target.txt cat hold >/dev/null &
        holder=$!
        exec 5>hold # returns once cat reads the FIFO, so once flock holds the lock
        "$run" "$examples/prices.txt" -o target.txt 2>err.txt 5>&- &
        pid=$!
        wait_until "$round: the run does not wait for the lock" waiting
        expect_file "$round: while waiting" target.txt old.txt
        case $round in
        release) exec 5>&- ;;
        TERM) kill -TERM $pid ;;
        esac
        wait $pid
        status=$?
        exec 5>&-
        wait $holder
        [ -s err.txt ] && fail "$round: $(cat err.txt)"
        case $round in
        release)
            expect_status "$round" $status 0
            expect_file "$round" target.txt "$examples/prices.sorted.txt"
            ;;
        TERM)
            expect_status "$round" $status 143
            expect_file "$round" target.txt old.txt
            ;;
        esac
        [ "$(stat -c '%i %h' target.txt)" = "$inode 2" ] || fail "$round: $(stat -c '%i %h' target.txt)"
        cp old.txt target.txt
    done
    rm hold
    expect_no_temporary "$work"
    ;;
ExactNames)
    # Each name is a file of its own, read and written by exactly its bytes: case apart, every
    # character Linux allows, names that are not UTF-8, names Windows reads as devices or drives.
    names=(a.txt A.txt 'why?.txt' 'a*b.txt' 'x|y' '"q".txt' '<a>' $'tab\there' $'new\nline'
        'back\slash' '9:30 meeting.txt' $'caf\xe9.txt' nul.txt 'com1.txt' ' lead' 'trail.'
        '-dash.txt')
    folder=$work/names
    mkdir -p "$folder"
    for i in "${!names[@]}"; do
        printf 'b %s\na %s\n' $i $i >"$folder/${names[$i]}"
    done
    for i in "${!names[@]}"; do
        n=${names[$i]}
        (cd "$folder" && "$run" -o "$n" -- "$n") 2>"$work/err.txt"
        expect_status "$n" $? 0
        [ -s "$work/err.txt" ] && fail "$n: $(cat "$work/err.txt")"
        printf 'a %s\nb %s\n' $i $i >"$work/expected.txt"
        expect_file "$n" "$folder/$n" "$work/expected.txt"
    done
    [ "$(find "$folder" -mindepth 1 -printf x | wc -c)" = ${#names[@]} ] ||
        fail "the folder holds $(ls -A "$folder")"
    # One name only: a case-folded twin is another file, refused when missing.
    mkdir -p "$work/case"
    echo text >"$work/case/README.txt"
    (cd "$work/case" && "$run" Readme.txt) >/dev/null 2>"$work/err.txt"
    expect_status "Readme.txt" $? 1
    expect_text "Readme.txt" "$work/err.txt" "ordalis-run: cannot read Readme.txt: No such file or directory"
    # A name outside UTF-8 in messages, whatever the locale.
    printf 'a\n\xff\n' >"$work/bad"$'\xe9'".txt"
    (cd "$work" && LC_ALL=C "$run" "bad"$'\xe9'".txt") 2>"$work/err.txt" >/dev/null
    expect_status "not UTF-8" $? 1
    expect_text "message" "$work/err.txt" 'ordalis-run: bad\xe9.txt: line 2: the text is not valid UTF-8'
    # Names the kernel resolves: a doubled slash, and .. after a linked folder (the link's
    # target's parent, as cat reads it).
    mkdir -p "$work/real/inner" "$work/other"
    printf 'y\nx\n' >"$work/real/in.txt"
    printf 'wrong\n' >"$work/other/in.txt"
    ln -s "$work/real/inner" "$work/other/lnk"
    "$run" "/$work/other/lnk/../in.txt" >"$work/out.txt"
    expect_text "linked folder" "$work/out.txt" $'x\ny'
    ;;
Folders)
    # The current folder as the shell has it: longer than Windows paths go, deleted, or inside
    # the Wine prefix.
    long=$work
    for i in $(seq 12); do long=$long/folder-with-a-long-name-$i; done
    mkdir -p "$long"
    cp "$work/in.txt" "$long/in.txt"
    (cd "$long" && "$run" in.txt -o out.txt) 2>"$work/err.txt"
    expect_status "long folder" $? 0
    expect_text "long folder" "$long/out.txt" "$sorted"
    mkdir -p "$work/gone"
    (cd "$work/gone" && rmdir "$work/gone" && "$run" - <"$work/in.txt" >"$work/out.txt") 2>"$work/err.txt"
    expect_status "deleted folder" $? 0
    expect_text "deleted folder" "$work/out.txt" "$sorted"
    (cd "$WINEPREFIX" && "$run" "$work/in.txt" >"$work/out.txt") 2>"$work/err.txt"
    expect_status "prefix folder" $? 0
    expect_text "prefix folder" "$work/out.txt" "$sorted"
    ;;
KeptAttributes)
    # A replaced file keeps its mode, owner and group, links stay links, a new file gets the
    # umask's mode, and a read-only target is refused and kept.
    cd "$work" || exit 1
    check_mode() { # WHAT FILE MODE OWNER
        [ "$(stat -c '%a %u:%g %F' "$2")" = "$3 $4 regular file" ] ||
            fail "$1: $(stat -c '%a %u:%g %F' "$2"), not $3 $4"
    }
    me="$(id -u):$(id -g)"
    # mode  owner        umask
    while read -r mode owner mask; do
        rm -f t.txt
        printf 'b\na\n' >t.txt
        [ "$owner" = me ] && owner=$me
        chown "$owner" t.txt || { echo "chown $owner does not work here" >&2; exit 77; }
        chmod "$mode" t.txt # after chown, which clears the set-group-ID bit
        (umask "$mask" && "$run" t.txt -o t.txt) 2>err.txt
        expect_status "mode $mode" $? 0
        [ -s err.txt ] && fail "mode $mode: $(cat err.txt)"
        expect_text "mode $mode" t.txt $'a\nb'
        check_mode "mode $mode, owner $owner" t.txt "$mode" "$owner"
    done <<'TABLE'
600  me           022
640  me           077
755  me           000
2755 me           022
600  12345:12345  022
664  12345:54321  077
TABLE
    # New files: 0666 less the umask.
    for mask in 077 002 022; do
        rm -f new.txt
        (umask $mask && "$run" in.txt -o new.txt)
        check_mode "umask $mask" new.txt "$(printf '%o' $((0666 & ~8#$mask)))" "$me"
    done
    # Links are written through: the file they lead to is replaced, each link stays.
    mkdir -p elsewhere
    printf 'd\nc\n' >elsewhere/target.txt
    chmod 640 elsewhere/target.txt
    ln -s elsewhere/target.txt relative-link
    ln -s "$work/relative-link" absolute-link
    ln -s elsewhere/new.txt dangling-link
    for link in relative-link absolute-link; do
        printf 'd\nc\n' >elsewhere/target.txt
        "$run" "$link" -o "$link" 2>err.txt
        expect_status "$link" $? 0
        [ -L "$link" ] || fail "$link is no longer a link"
        expect_text "$link" elsewhere/target.txt $'c\nd'
        check_mode "$link" elsewhere/target.txt 640 "$me"
    done
    "$run" in.txt -o dangling-link
    [ -L dangling-link ] || fail "dangling-link is no longer a link"
    expect_text "dangling-link" elsewhere/new.txt "$sorted"
    # A read-only target is refused and stays.
    printf 'b\na\n' >ro.txt
    chmod 444 ro.txt
    "$run" in.txt -o ro.txt 2>err.txt
    expect_status "read-only" $? 1
    expect_text "read-only" err.txt "ordalis-run: cannot write ro.txt: Permission denied"
    expect_text "read-only" ro.txt $'b\na'
    expect_no_temporary "$work"
    expect_no_temporary "$work/elsewhere"
    ;;
KeptEverything)
    # A replaced file keeps all it had, as the tools show it: its ACL exactly (the named user
    # keeps access, the mode's group bits stay the mask), its extended attributes, every hard
    # link; and a relative link in another folder leads to the file beside it.
    command -v getfacl >/dev/null && command -v getfattr >/dev/null ||
        { echo "getfacl and getfattr (packages acl and attr) are not installed" >&2; exit 77; }
    cd "$work" || exit 1
    # what | -o (and input) | set-up | files then sorted | what must not change
    while IFS='|' read -r what target setup sorted_files unchanged; do
        rm -rf t.txt t2.txt sub
        printf 'b\na\n' >t.txt
        eval "$setup" || { fail "$what: the set-up failed"; continue; }
        before=$(eval "$unchanged" 2>&1)
        "$run" "$target" -o "$target" 2>err.txt
        expect_status "$what" $? 0
        [ -s err.txt ] && fail "$what: $(cat err.txt)"
        for f in $sorted_files; do expect_text "$what" "$f" $'a\nb'; done
        after=$(eval "$unchanged" 2>&1)
        [ "$after" = "$before" ] || fail "$what: was: $before; now: $after"
        expect_no_temporary "$work"
        [ -d sub ] && expect_no_temporary "$work/sub"
    done <<'TABLE'
acl|t.txt|chmod 640 t.txt && setfacl -m u:12345:rw- t.txt|t.txt|getfacl -cp t.txt; stat -c '%a %u:%g' t.txt
acl of groups|t.txt|chmod 604 t.txt && setfacl -m g:12345:r--,u:54321:rwx,m::r-x t.txt|t.txt|getfacl -cp t.txt; stat -c '%a' t.txt
attributes|t.txt|setfattr -n user.note -v kept t.txt && setfattr -n user.empty t.txt|t.txt|getfattr -d -m - t.txt
security label|t.txt|[ "$(id -u)" = 0 ] || continue; setfattr -n security.ordalis -v label t.txt|t.txt|getfattr -d -m - t.txt
hard links|t.txt|ln t.txt t2.txt|t.txt t2.txt|stat -c '%a %u:%g %h %i' t.txt t2.txt
link in another folder|sub/link|mkdir sub && mv t.txt sub/target.txt && ln -s target.txt sub/link|sub/target.txt|readlink sub/link; ls -A . sub
attribute no copy keeps|t.txt|[ "$(id -u)" = 0 ] || continue; setfattr -n trusted.SGI_ACL_FILE -v x t.txt|t.txt|stat -c '%a %u:%g' t.txt
TABLE
    ;;
InPlace)
    # Written into the file itself, whole: a file bind-mounted over (as containers mount a
    # configuration file) stays the mount's file; on a disk too full for the result the old text
    # stays whole and nothing is left.
    [ "$(id -u)" = 0 ] || { echo "mounts need root" >&2; exit 77; }
    cd "$work" || exit 1
    printf 'b\na\n' >source.txt
    : >target.txt
    mount --bind source.txt target.txt
    "$run" target.txt -o target.txt 2>err.txt
    expect_status "bind mount" $? 0
    [ -s err.txt ] && fail "bind mount: $(cat err.txt)"
    mountpoint -q target.txt || fail "bind mount: target.txt is no longer the mount"
    umount target.txt
    expect_text "bind mount" source.txt $'a\nb'
    expect_no_temporary "$work"
    # A full disk: the second link makes the run write into the file.
    mkdir small
    mount -t tmpfs -o size=64k tmpfs small
    for n in $(seq 20000); do echo "line $n of a text too large for the disk"; done >big.txt
    for n in $(seq 1000); do echo "old line $n"; done >small/target.txt
    cp small/target.txt old.txt
    ln small/target.txt small/link.txt
    "$run" big.txt -o small/target.txt 2>err.txt
    expect_status "full disk" $? 1
    expect_text "full disk" err.txt "ordalis-run: cannot write small/target.txt: No space left on device"
    expect_file "full disk" small/target.txt old.txt
    expect_no_temporary "$work/small"
    # A file system mounted read-only refuses an existing target and a new one alike.
    mkdir frozen
    echo kept >frozen/target.txt
    mount --bind frozen frozen && mount -o remount,bind,ro frozen
    for target in frozen/target.txt frozen/new.txt; do
        "$run" big.txt -o $target 2>err.txt
        expect_status "read-only $target" $? 1
        expect_text "read-only $target" err.txt "ordalis-run: cannot write $target: Read-only file system"
    done
    umount frozen
    expect_text "read-only" frozen/target.txt kept
    [ "$(ls -A frozen)" = target.txt ] || fail "read-only: the folder holds $(ls -A frozen)"
    # A file that no folder holds any more (open here, its name removed) is written in place.
    printf 'b\na\n' >gone.txt
    exec 3<>gone.txt
    rm gone.txt
    "$run" in.txt -o /dev/fd/3 2>err.txt
    expect_status "no name left" $? 0
    expect_text "no name left" /dev/fd/3 "$sorted"
    exec 3>&-
    # A file whose folder now shows another file by its name (a mount over the folder): the
    # kernel's name for it leads elsewhere, so it is written in place, and the other file stays.
    mkdir covered
    printf 'b\na\n' >covered/t.txt
    exec 3<>covered/t.txt
    mount -t tmpfs tmpfs covered
    echo other >covered/t.txt
    "$run" in.txt -o /dev/fd/3 2>err.txt
    expect_status "covered folder" $? 0
    expect_text "covered folder" covered/t.txt other
    umount covered
    exec 3>&-
    expect_text "covered folder" covered/t.txt "$sorted"
    expect_no_temporary "$work/covered"
    # A second name made while the run goes on (its input is a FIFO that this test holds): the
    # new file could no longer carry it, so the result goes into the file itself after all.
    mkfifo fifo
    printf 'b\na\n' >linked.txt
    "$run" fifo -o linked.txt 2>err.txt &
    pid=$!
    exec 4>fifo
    printf 'pear\napple\n' >&4
    holds_target() { ls -l "/proc/$pid/fd" 2>/dev/null | grep -q '/linked\.txt$'; }
    wait_until "the run did not open linked.txt" holds_target
    ln linked.txt second.txt
    exec 4>&-
    wait $pid
    expect_status "linked during the run" $? 0
    expect_text "linked during the run" second.txt $'apple\npear'
    [ "$(stat -c %h linked.txt)" = 2 ] || fail "linked during the run: $(stat -c %h linked.txt) links"
    expect_no_temporary "$work"
    ;;
NotRoot)
    # A user who is not root, made for the case: someone else's file that the user may write
    # through its group, someone else's 0666 file in a sticky folder, the user's own file in a
    # folder the user cannot write, the user's own file of a group the user is not in, and one
    # with a security label that only root may give, are each written into, and keep their
    # owner, group, mode and attributes.
    [ "$(id -u)" = 0 ] || { echo "making a user needs root" >&2; exit 77; }
    command -v getfattr >/dev/null || { echo "getfattr (package attr) is not installed" >&2; exit 77; }
    user=ordalis-test-$$-$RANDOM
    useradd --no-create-home --user-group --shell /usr/sbin/nologin "$user" ||
        { user=; echo "useradd failed" >&2; exit 1; }
    chmod 755 "$work"
    for path in "$root" "$build"; do
        let_user_reach "$path" || { fail "cannot let $user reach $path"; exit 1; }
    done
    cd "$work" || exit 1
    mkdir home
    chown "$user:" home
    # what | folder: owner, mode | file: owner, mode | a security label
    while read -r what folder_owner folder_mode file_owner file_mode label; do
        folder=$work/$what
        mkdir "$folder"
        printf 'b\na\n' >"$folder/t.txt"
        chown "${folder_owner//user/$user}" "$folder"
        chmod "$folder_mode" "$folder"
        chown "${file_owner//user/$user}" "$folder/t.txt"
        chmod "$file_mode" "$folder/t.txt"
        if [ "$label" != - ]; then
            setfattr -n security.ordalis -v "$label" "$folder/t.txt" ||
                { fail "$what: setfattr failed"; continue; }
        fi
        before=$(stat -c '%a %U:%G' "$folder/t.txt"; getfattr -d -m - "$folder/t.txt" 2>&1)
        as_user "$run" "$folder/t.txt" -o "$folder/t.txt" 2>err.txt
        expect_status "$what" $? 0
        [ -s err.txt ] && fail "$what: $(cat err.txt)"
        expect_text "$what" "$folder/t.txt" $'a\nb'
        after=$(stat -c '%a %U:%G' "$folder/t.txt"; getfattr -d -m - "$folder/t.txt" 2>&1)
        [ "$after" = "$before" ] || fail "$what: was $before, now $after"
        expect_no_temporary "$folder"
    done <<'TABLE'
group-writable  user:user  755   root:user  664  -
sticky          root:root  1777  root:root  666  -
unwritable      root:root  755   user:user  644  -
foreign-group   user:user  755   user:root  640  -
labelled        user:user  755   user:user  600  kept
TABLE
    ;;
TooLarge)
    # A file larger than the host can hold is refused at once, by its name and the limit, before
    # the simulator starts; nothing is left. A sparse file: nothing big is written.
    command -v strace >/dev/null || { echo "strace is not installed" >&2; exit 77; }
    cd "$work" || exit 1
    truncate -s $((768 * 1024 * 1024 + 1)) huge.txt
    strace -f -o trace.txt -e trace=execve -E "$untraceable" "$run" huge.txt -o out.txt 2>err.txt
    expect_status "too large" $? 1
    expect_text "too large" err.txt "ordalis-run: cannot read huge.txt: it is larger than the 768 MiB the host can hold"
    [ "$(grep -c 'execve(' trace.txt)" = 1 ] || fail "too large: programs started: $(grep execve trace.txt)"
    [ -e out.txt ] && fail "too large: out.txt was made"
    expect_no_temporary "$work"
    ;;
LargestWithReports)
    # The largest file the front end takes, of short lines, with each option that keeps the
    # record of calls: it sorts, or the simulator says that memory ran out, by the file's name;
    # no exception ends it (exit 3). About ten seconds and 2 GB a run.
    cd "$work" || exit 1
    yes 'n 12345 ab' | head -c $((768 * 1024 * 1024 - 1)) >largest.txt
    cap="ordalis-run: the module sorts at most 30000 paragraphs at a time: it sorted lines 1 to 30000 and left the 73179670 lines from line 30001 on in place"
    for option in --stats --trace; do
        "$run" "$option" largest.txt >/dev/null 2>err.txt
        status=$?
        case $status in
        0) grep -qxF "$cap" err.txt || fail "$option: no note of the module's limit: $(head -c 300 err.txt)" ;;
        1) expect_text "$option" err.txt "ordalis-run: largest.txt: not enough memory (the host is a 32-bit program)" ;;
        *) fail "$option: exit $status: $(head -c 300 err.txt)" ;;
        esac
    done
    ;;
Streams)
    # Every way a shell gives a stream reads what it gave.
    cd "$work" || exit 1
    mkfifo fifo
    while read -r how; do
        case $how in
        substitution) "$run" <(cat in.txt) ;;
        dev-stdin-pipe) cat in.txt | "$run" /dev/stdin ;;
        dev-stdin-file) "$run" /dev/stdin <in.txt ;;
        dash-pipe) cat in.txt | "$run" - ;;
        nothing-file) "$run" <in.txt ;;
        dev-fd) "$run" /dev/fd/3 3<in.txt ;;
        fifo) cat in.txt >fifo & "$run" fifo ;;
        out-dev-stdout) "$run" in.txt -o /dev/stdout ;;
        out-dash) "$run" in.txt -o - ;;
        esac >out.txt 2>err.txt
        expect_status "$how" $? 0
        [ -s err.txt ] && fail "$how: $(cat err.txt)"
        expect_text "$how" out.txt "$sorted"
    done <<'TABLE'
substitution
dev-stdin-pipe
dev-stdin-file
dash-pipe
nothing-file
dev-fd
fifo
out-dev-stdout
out-dash
TABLE
    wait
    # A closed standard stream is one that fails, as it would for sort.
    "$run" in.txt >&- 2>err.txt
    expect_status "closed output" $? 1
    expect_text "closed output" err.txt "ordalis-run: cannot write standard output: Bad file descriptor"
    "$run" <&- >out.txt 2>err.txt
    expect_status "closed input" $? 1
    expect_text "closed input" err.txt "ordalis-run: cannot read standard input: Bad file descriptor"
    # A closed standard error: the status still tells.
    "$run" missing.txt 2>&-
    expect_status "closed standard error" $? 1
    # A folder is no input.
    "$run" . 2>err.txt
    expect_status "folder" $? 1
    expect_text "folder" err.txt "ordalis-run: cannot read .: it is a folder"
    # A file written in place when it is no regular file, and one that no file is behind (a
    # device of a driver that the system lacks) refused with the system's reason.
    "$run" in.txt -o /dev/null 2>err.txt
    expect_status "/dev/null" $? 0
    [ -c /dev/null ] || fail "/dev/null is no longer a device"
    if mknod nodevice c 4095 4095 2>/dev/null; then
        "$run" in.txt -o nodevice 2>err.txt
        expect_status "a device without a driver" $? 1
        grep -q '^ordalis-run: cannot write nodevice: ' err.txt || fail "nodevice: $(cat err.txt)"
        [ -c nodevice ] || fail "nodevice is no longer a device"
    fi
    ;;
StopSignals)
    # SIGINT, SIGTERM, SIGHUP and SIGQUIT during a run: the simulator is stopped, the new file
    # removed, the target untouched, and the run exits 128 + the signal. No timing: the input
    # comes from a FIFO that this test holds open, so the run cannot end by itself; writing more
    # into it than the pipes between hold proves the simulator has started and is reading it.
    cd "$work" || exit 1
    for n in $(seq 200000); do echo "paragraph $n of a long file to sort"; done >big.txt
    mkfifo fifo
    for signal in INT TERM HUP QUIT; do
        echo kept >target.txt
        "$run" fifo -o target.txt 2>err.txt &
        pid=$!
        exec 3>fifo
        cat big.txt >&3 # returns once the front end and the simulator took most of it
        compgen -G ".ordalis-run-*" >/dev/null || fail "$signal: no new file while the run goes on"
        children=$(cat /proc/$pid/task/*/children)
        [ -n "$children" ] || fail "$signal: no simulator running"
        kill -s $signal $pid
        ended() { [ -z "$(process_state $pid)" ] || [ "$(process_state $pid)" = Z ]; }
        wait_until "$signal: the front end did not stop" ended
        ended || kill -KILL $pid # a front end that let the signal pass ends here
        wait $pid
        status=$?
        exec 3>&-
        expect_status "$signal" $status $((128 + $(kill -l $signal)))
        for child in $children; do
            [ -e /proc/$child ] && fail "$signal: the simulator $child still runs"
        done
        [ -s err.txt ] && fail "$signal: $(cat err.txt)"
        expect_text "$signal" target.txt kept
        expect_no_temporary "$work"
    done
    ;;
FrontEndKilled)
    # A front end killed outright can stop nothing itself: its simulator ends with it all the
    # same. This test holds the simulator's standard input open as well, so that the simulator
    # could only wait for more text once its front end is gone, never end by itself. (Stopping it
    # instead would not do: the kernel hangs up on a stopped group that its parent leaves.)
    cd "$work" || exit 1
    mkfifo fifo
    exec 3<>fifo
    echo pear >&3
    "$run" fifo -o target.txt 2>err.txt &
    pid=$!
    wait_until "no simulator started" has_simulator $pid
    simulator=$(simulator_of $pid)
    exec 4>"/proc/${simulator:-0}/fd/0"
    kill -KILL $pid
    wait $pid
    gone() { # the simulator and every process of its group ended (a zombie has)
        local p
        for p in ${simulator:-0} $(group_members "${simulator:-0}"); do
            case $(process_state $p) in "" | Z) ;; *) return 1 ;; esac
        done
    }
    wait_until "the simulator $simulator outlived its front end" gone
    gone || kill -KILL "$simulator" $(group_members "$simulator")
    exec 3>&- 4>&-
    ;;
JobControl)
    # Ctrl-Z in an interactive shell stops the run, the simulator with the front end, and fg
    # goes on with both: the shell runs on a terminal of its own (script), typed to through a
    # FIFO, and the run reads a FIFO that this test writes, so that it waits while stopped.
    command -v script >/dev/null || { echo "script is not installed" >&2; exit 77; }
    cd "$work" || exit 1
    mkfifo keys data
    exec 3<>keys 4<>data
    # The FIFOs stay ours alone: a run that held the data FIFO open would never see its end.
    script -qfec "bash --norc --noprofile -i" /dev/null <keys >typescript 2>&1 3>&- 4>&- &
    terminal=$!
    printf 'pear\napple\n' >&4
    printf '%s\n' "'$run' data -o out.txt" >&3
    descendants() { # every process below PID
        local child
        for child in $(cat /proc/"$1"/task/*/children 2>/dev/null); do
            echo "$child"
            descendants "$child"
        done
    }
    front_end() { # the front end, once the shell on the terminal runs it
        local p
        for p in $(descendants $terminal); do
            [ "$(cat /proc/$p/comm 2>/dev/null)" = ordalis-run ] && echo "$p"
        done
        return 0
    }
    started() { [ -n "$(front_end)" ]; }
    wait_until "no front end started" started
    pid=$(front_end)
    wait_until "no simulator started" has_simulator "${pid:-0}"
    simulator=$(simulator_of $pid)
    all_in() { # all_in STATES: the front end and every process of the simulator's group
        local p
        for p in ${pid:-0} $(group_members "${simulator:-0}"); do
            case $(process_state $p) in [$1]) ;; *) return 1 ;; esac
        done
    }
    printf '\032' >&3
    wait_until "Ctrl-Z did not stop the front end and the simulator" all_in T
    members=$(group_members "${simulator:-0}")
    [ -n "$members" ] || fail "the simulator's group is empty"
    for p in $members; do
        [ "$(process_state $p)" = T ] || fail "process $p of the simulator is $(process_state $p), not stopped"
    done
    printf 'fg; echo "status $?" >status.txt\n' >&3
    wait_until "fg did not continue the front end and the simulator" all_in RSD
    printf 'fig\n' >&4
    exec 4>&-
    wait_until "the run did not end after fg" test -s status.txt # run afresh at every try
    expect_text "after fg" status.txt "status 0"
    expect_text "after fg" out.txt "$sorted"
    # A run that never ended is this test's to end: its simulator ends with it.
    [ -n "$(process_state ${pid:-0})" ] && kill -KILL $pid
    printf 'exit\nexit\n' >&3
    wait $terminal
    exec 3>&-
    ;;
StopWhileOpening)
    # A stop signal while the front end waits to open a FIFO that nobody writes yet: the open
    # gives up and the run exits 128 + the signal, without a writer ever coming.
    cd "$work" || exit 1
    mkfifo fifo
    for signal in INT TERM; do
        "$run" fifo -o target.txt 2>err.txt &
        pid=$!
        opening() { [ "$(cat /proc/$pid/wchan 2>/dev/null)" = wait_for_partner ]; }
        wait_until "$signal: the front end is not waiting to open the FIFO" opening
        kill -s $signal $pid
        ended() { [ -z "$(process_state $pid)" ] || [ "$(process_state $pid)" = Z ]; }
        wait_until "$signal: the front end still waits for a writer" ended
        ended || : >fifo # lets it go on
        wait $pid
        expect_status "$signal" $? $((128 + $(kill -l $signal)))
        [ -s err.txt ] && fail "$signal: $(cat err.txt)"
        [ -e target.txt ] && fail "$signal: target.txt was made"
        expect_no_temporary "$work"
    done
    ;;
Temporaries)
    # The new file is flushed before it takes the target's name and the folder after it, and a
    # file left by an earlier run under the very name a run would choose does not stop it and is
    # not touched. With getrandom refused, the names come in a fixed order, so the first one is
    # known.
    command -v strace >/dev/null || { echo "strace is not installed" >&2; exit 77; }
    cd "$work" || exit 1
    traced() { # strace's log of the front end alone into trace.txt
        strace -o trace.txt -e trace=openat,fsync,rename,renameat,renameat2,getrandom -E "$untraceable" \
            -e inject=getrandom:error=ENOSYS "$run" "$@"
    }
    traced in.txt -o out.txt 2>err.txt
    expect_status "traced" $? 0
    expect_text "traced" out.txt "$sorted"
    first=$(grep -o '"\.ordalis-run-[^"]*"' trace.txt | head -1 | tr -d '"')
    [ -n "$first" ] || fail "no new file in the trace: $(cat trace.txt)"
    fd=$(grep "openat(.*\"$first\".*O_EXCL.* = [0-9]" trace.txt | sed 's/.* = //')
    [ -n "$fd" ] || fail "$first was not made with O_EXCL: $(grep ordalis-run trace.txt)"
    grep -A1000 "\"$first\".* = $fd" trace.txt | grep -B1000 "rename.*\"$first\"" |
        grep -q "^fsync($fd)" || fail "no fsync($fd) between making $first and renaming it"
    # And the folder is flushed after the rename, so that the new name reaches the disk too.
    folder_fd=$(grep 'openat(AT_FDCWD, "\.", [^)]*O_DIRECTORY[^)]*) = [0-9]' trace.txt | sed 's/.* = //')
    [ -n "$folder_fd" ] || fail "the folder was not opened: $(cat trace.txt)"
    grep -A1000 "rename.*\"$first\"" trace.txt | grep -q "^fsync($folder_fd) *= 0" ||
        fail "no fsync($folder_fd) of the folder after renaming $first"
    echo stale >"$first"
    traced in.txt -o out.txt 2>err.txt
    expect_status "stale" $? 0
    [ -s err.txt ] && fail "stale: $(cat err.txt)"
    expect_text "stale" out.txt "$sorted"
    expect_text "stale" "$first" stale
    rm -f "$first"
    expect_no_temporary "$work"
    ;;
WineServers)
    # Callers with different TMPDIRs share the prefix's one Wine server: none starts a server
    # of its own under its TMPDIR.
    cd "$work" || exit 1
    mkdir -p tmp1 tmp2
    TMPDIR=$work/tmp1 "$run" in.txt >out1.txt
    TMPDIR=$work/tmp2 "$run" in.txt >out2.txt
    expect_text "tmp1" out1.txt "$sorted"
    expect_text "tmp2" out2.txt "$sorted"
    [ -z "$(ls -A tmp1 tmp2 | grep -v :)" ] || fail "Wine made files under a caller's TMPDIR: $(ls -AR tmp1 tmp2)"
    # Without WINEPREFIX, wine-run takes the prefix of the build folder that holds the program,
    # however the program's path is written; outside every build folder it says so.
    printf '%s\n' "$sorted" >expected.txt
    # folder | program, as given from that folder
    while IFS='|' read -r from program; do
        (cd "$from" && env -u WINEPREFIX "$root/scripts/wine-run" "$program") <in.txt >found.txt
        expect_file "wine-run $program from $from" found.txt expected.txt
    done <<TABLE
$work|$(realpath --relative-to="$work" "$build")/bin/hostsim.exe
$work|./$(realpath --relative-to="$work" "$build")/bin/../bin/hostsim.exe
$build/bin|hostsim.exe
TABLE
    cp "$build/bin/hostsim.exe" "$work/"
    env -u WINEPREFIX "$root/scripts/wine-run" "$work/hostsim.exe" >/dev/null 2>err.txt
    expect_status "wine-run outside a build folder" $? 1
    expect_text "wine-run outside a build folder" err.txt \
        "wine-run: $work/hostsim.exe is in no build folder; set WINEPREFIX"
    ;;
Options)
    # The front end takes the files' options and passes every other one on, in either form.
    cd "$work" || exit 1
    printf 'd\nc\nb\na\n' >four.txt
    printf 'zebra\n\xc3\xa4pple\n' >words.txt
    # status  expected output (\n for line breaks)  arguments
    while IFS='|' read -r status expected args; do
        eval "set -- $args"
        "$run" "$@" >out.txt 2>err.txt
        expect_status "$args" $? "$status"
        [ "$(cat out.txt)" = "$(printf "$expected")" ] || fail "$args: '$(cat out.txt)'"
        [ "$status" = 0 ] && [ -s err.txt ] && fail "$args: $(cat err.txt)"
    done <<'TABLE'
0|d\nb\nc\na|--lines=2-3 four.txt
0|d\nb\nc\na|four.txt --lines 2-3
0|zebra\n\xc3\xa4pple|--locale=sv-SE words.txt
0|\xc3\xa4pple\nzebra|words.txt --locale en-US
0|a\nb\nc\nd|-o - four.txt
0|a\nb\nc\nd|-o- four.txt
2||four.txt --lines
2||four.txt -o
2||--lines=x four.txt
2||four.txt words.txt
2||--check -o out2.txt four.txt
2||-o out2.txt -o out3.txt four.txt
2||-oout2.txt -o out3.txt four.txt
1||-o '' four.txt
1||--check four.txt
2||--check missing.txt
1||missing.txt
TABLE
    "$run" four.txt words.txt 2>err.txt
    expect_text "two files" err.txt "ordalis-run: only one input file, please (got four.txt and words.txt) (ordalis-run --help tells more)"
    "$run" --check four.txt 2>err.txt
    expect_text "check" err.txt "ordalis-run: four.txt:2: disorder: c"
    "$run" -o four.txt -- -dash 2>err.txt
    expect_text "dash" err.txt "ordalis-run: cannot read -dash: No such file or directory"
    expect_text "dash" four.txt $'d\nc\nb\na'
    [ -e out2.txt ] && fail "--check or a second -o made out2.txt"
    [ -e out3.txt ] && fail "a second -o made out3.txt"
    "$run" -o out2.txt -o out3.txt four.txt 2>err.txt
    expect_text "two outputs" err.txt "ordalis-run: multiple output files specified (ordalis-run --help tells more)"
    "$run" -o '' four.txt 2>err.txt
    expect_text "empty name" err.txt "ordalis-run: cannot write : No such file or directory"
    "$run" --check -o out2.txt four.txt 2>err.txt
    expect_text "check and output" err.txt "ordalis-run: --check writes no text: leave out -o (ordalis-run --help tells more)"
    "$run" four.txt -o 2>err.txt
    expect_text "no output name" err.txt "ordalis-run: option -o needs a value (ordalis-run --help tells more)"
    # The folders of a new file are the kernel's to find: one missing, and a name that ends in
    # a slash, which names a folder.
    "$run" -o missing/out.txt four.txt 2>err.txt
    expect_text "missing folder" err.txt "ordalis-run: cannot write missing/out.txt: No such file or directory"
    "$run" -o new/ four.txt 2>err.txt
    expect_text "a folder's name" err.txt "ordalis-run: cannot write new/: Is a directory"
    # A refused option with more text than the pipe holds: the simulator reads none of it, and
    # says why.
    for n in $(seq 100000); do echo "line $n of a long enough file"; done >big.txt
    "$run" --lines=x big.txt 2>err.txt
    expect_status "refused with a large text" $? 2
    grep -q -- '--lines takes' err.txt || fail "refused with a large text: $(cat err.txt)"
    # --version: the program's version, the simulator's and that of the module's version
    # resource. A copy of the module whose resource says 7.3.0.5 shows it is read from there.
    version=$(sed -n 's/^project(Ordalis VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
    while [[ $version == *.*.* && $version == *.0 ]]; do version=${version%.0}; done
    cp "$build/bin/Ordalis.xnt" other.xnt
    fixed=$(LC_ALL=C grep -obUaP '\xbd\x04\xef\xfe' other.xnt | head -1 | cut -d: -f1)
    [ -n "$fixed" ] || fail "no version resource in the module"
    printf '\x03\x00\x07\x00\x05\x00\x00\x00' |
        dd of=other.xnt bs=1 seek=$((fixed + 8)) conv=notrunc status=none
    while IFS='|' read -r args expected; do
        eval "set -- $args"
        "$run" "$@" >out.txt 2>err.txt
        expect_status "$args" $? 0
        [ "$(cat out.txt)" = "$(printf "$expected")" ] || fail "$args: '$(cat out.txt)'"
        [ -s err.txt ] && fail "$args: $(cat err.txt)"
    done <<TABLE
--version|ordalis-run $version\nhostsim $version\nOrdalis.xnt $version
--version missing.txt -o out4.txt|ordalis-run $version\nhostsim $version\nOrdalis.xnt $version
--version --module other.xnt|ordalis-run $version\nhostsim $version\nother.xnt 7.3.0.5
TABLE
    [ -e out4.txt ] && fail "--version made out4.txt"
    # Every option that the help shows with a value takes it, even one that names a file: the
    # value is never read as a second input file.
    "$run" --help >help.txt
    grep -q -- '^  --lines A-B ' help.txt || fail "the help lists no option with a value"
    sed -n 's/^  \(-[-a-z]*\) [A-Z][-A-Z]* .*/\1/p' help.txt >with-value.txt
    while read -r option; do
        "$run" "$option" value.txt four.txt >/dev/null 2>err.txt
        grep -q "only one input file" err.txt && fail "$option: its value was read as a file"
    done <with-value.txt
    rm -f value.txt
    # The help shows the front end's options with its defaults, not the ones it gives the
    # simulator itself, nor the simulator's defaults.
    grep -q -- '^  -o FILE ' help.txt || fail "the help does not show -o"
    for hidden in --input-name --program-name --progress 'beside hostsim'; do
        grep -q -- "$hidden" help.txt && fail "the help shows $hidden"
    done
    # A short option's value follows its letter at once, '=' included, as sort -o=out takes it;
    # a long option's follows '='.
    "$run" -o=out four.txt 2>err.txt
    expect_status "-o=out" $? 0
    expect_text "-o=out" ./=out $'a\nb\nc\nd'
    [ -e out ] && fail "-o=out wrote to out"
    expect_no_temporary "$work"
    ;;
Names)
    # Every message, the front end's and the simulator's, and the help carry the name of the
    # command that the user ran: scripts/run.sh, the front end, or a link to it.
    cd "$work" || exit 1
    printf 'd\nc\nb\na\n' >four.txt
    printf 'a\n\xff\n' >bad.txt
    ln -s "$run" sortit
    for command in run.sh ordalis-run sortit; do
        case $command in
        run.sh) call=("$root/scripts/run.sh") ;;
        ordalis-run) call=("$run") ;;
        sortit) call=(./sortit) ;;
        esac
        # arguments|what standard error (or the help's first line) says after the name
        while IFS='|' read -r args said; do
            eval "set -- $args"
            ORDALIS_BUILD_DIR=$build "${call[@]}" "$@" >out.txt 2>err.txt
            if [ "$args" = --help ]; then head -1 out.txt >err.txt; fi
            expect_text "$command $args" err.txt "${said//NAME/$command}"
        done <<'TABLE'
--check four.txt|NAME: four.txt:2: disorder: c
bad.txt|NAME: bad.txt: line 2: the text is not valid UTF-8
--frobnicate four.txt|NAME: unknown option --frobnicate (NAME --help tells more)
--locale qq-QQ four.txt|NAME: --locale qq-QQ: not a locale that Windows knows (try a name like sv-SE)
missing.txt|NAME: cannot read missing.txt: No such file or directory
four.txt bad.txt|NAME: only one input file, please (got four.txt and bad.txt) (NAME --help tells more)
--help|usage: NAME [options] [FILE]
TABLE
    done
    ;;
CollationLocale)
    # The order follows the locale variables as sort reads them (LC_ALL, else LC_COLLATE, else
    # LANG, empty ones unset), not those of the language of messages that Wine reads; --locale
    # over all. In Swedish "\xc3\xa4" sorts after z, in U.S. English (Wine's C) before it.
    locales=$build/locales
    [ -f "$locales/sv_SE.UTF-8/LC_COLLATE" ] && [ -f "$locales/en_US.UTF-8/LC_COLLATE" ] ||
        { echo "the build's compiled locales are missing in $locales" >&2; exit 1; }
    cd "$work" || exit 1
    mkdir no-locales # a system with none installed but C and POSIX
    printf 'zebra\n\xc3\xa4pple\n' >words.txt
    swedish=$'zebra\n\xc3\xa4pple' english=$'\xc3\xa4pple\nzebra'
    # order|the environment's locale variables|options
    while IFS='|' read -r order variables options; do
        eval "set -- $options"
        # shellcheck disable=SC2086 # the variables are words of their own
        env -u LC_ALL -u LC_COLLATE -u LC_MESSAGES -u LC_CTYPE -u LANG -u LANGUAGE \
            LOCPATH="$locales" $variables "$run" "$@" words.txt >out.txt 2>err.txt
        expect_status "$variables $options" $? 0
        [ "$(cat out.txt)" = "${!order}" ] || fail "$variables $options: not in $order order: $(cat out.txt)"
    done <<'TABLE'
swedish|LANG=en_US.UTF-8 LC_COLLATE=sv_SE.UTF-8|
english|LC_MESSAGES=sv_SE.UTF-8|
english|LANG=en_US.UTF-8 LC_MESSAGES=sv_SE.UTF-8|
swedish|LANG=sv_SE.UTF-8 LC_MESSAGES=en_US.UTF-8|
swedish|LANG=sv_SE.UTF-8 LC_COLLATE=|
english|LC_ALL=en_US.UTF-8 LC_COLLATE=sv_SE.UTF-8 LC_MESSAGES=sv_SE.UTF-8|
swedish|LC_ALL=sv_SE.UTF-8 LC_COLLATE=en_US.UTF-8 LC_MESSAGES=en_US.UTF-8|
swedish|LC_ALL= LANG=en_US.UTF-8 LC_COLLATE=sv_SE.UTF-8|
english|LANG=sv_SE.UTF-8 LC_COLLATE=C|
english|LANG=sv_SE.UTF-8 LC_COLLATE=POSIX|
english|LANG=sv_SE.UTF-8 LC_COLLATE=xx_YY.UTF-8|
english|LOCPATH=no-locales LC_ALL=sv_SE.UTF-8|
english|LOCPATH=no-locales LC_COLLATE=sv_SE.UTF-8|
english|LC_ALL=sv_SE.UTF-8|--locale en-US
swedish|LANG=en_US.UTF-8 LC_COLLATE=en_US.UTF-8 LC_MESSAGES=en_US.UTF-8|--locale=sv_SE.UTF-8
TABLE
    ;;
SameAsTheSimulator)
    # The awkward texts that the simulator keeps byte for byte, its refusals and its notes come
    # out of the front end exactly as out of the simulator run on the file itself under the front
    # end's name: the same standard output, standard error and status.
    cd "$work" || exit 1
    for n in $(seq 30003 -1 1); do echo "p $n"; done >many.txt
    while IFS='|' read -r what options text; do
        case $what in
        many) cp many.txt in.txt ;;
        *) printf "$text" >in.txt ;;
        esac
        eval "set -- $options"
        "$root/scripts/wine-run" "$build/bin/hostsim.exe" --module "$build/bin/Ordalis.xnt" \
            --program-name ordalis-run "$@" in.txt >direct.out 2>direct.err
        direct=$?
        "$run" "$@" in.txt >front.out 2>front.err
        expect_status "$what" $? $direct
        expect_file "$what: standard output" front.out direct.out
        expect_file "$what: standard error" front.err direct.err
    done <<'TABLE'
bom||\xef\xbb\xbfpear\napple\n
crlf||pear\r\napple\r\nfig\r\n
lone-cr||pear\rapple\rfig\r
mixed||pear\r\napple\nfig\r
no-final||pear\napple
breaks||b\fa\vc\n
accents|--locale sv-SE|zebra\n\xc3\xa4pple\n
lines|--lines 2-3|d\nc\nb\na\n
numbers|--decimal , --thousands .|2,5\n2,10\n1.000\n
many||
nul||a\n\0b\n
not-utf8||a\n\xff\n
utf16||\xff\xfea\0\n\0
empty||
check|--check|b\na\n
check-sorted|--check|a\nb\n
stats-free|--lines 5-9|a\nb\n
TABLE
    ;;
BrokenHostRules)
    # A module that breaks one of the host's rules for a menu choice (a build whose sort command
    # breaks just that one) fails the main job with the simulator's message, through the front
    # end and from the simulator alone: exit 1, no text, the target kept.
    cd "$work" || exit 1
    printf 'b\na\n' >in.txt
    cp in.txt target.txt
    prefix="the module did what the host does not allow: the menu choice ended with"
    while IFS='|' read -r rule said; do
        module=$build/bin/Ordalis_breaks_$rule.xnt
        [ -f "$module" ] || { fail "$module is not built"; continue; }
        "$run" --module "$module" --decimal , --thousands . in.txt -o target.txt 2>err.txt
        expect_status "$rule" $? 1
        expect_text "$rule" err.txt "ordalis-run: $prefix $said"
        expect_text "$rule: the target" target.txt $'b\na'
        "$root/scripts/wine-run" "$build/bin/hostsim.exe" --module "$module" --decimal , \
            --thousands . <in.txt >out.txt 2>err.txt
        expect_status "$rule: the simulator alone" $? 1
        expect_text "$rule: the simulator alone" err.txt "hostsim: $prefix $said"
        [ -s out.txt ] && fail "$rule: the simulator wrote text"
    done <<'TABLE'
edit_bracket|the edit bracket open: xcr_op1(-1) without xcr_op1(0)
view|the view's rectangle at 0,0,640,35, not at 0,0,640,480 as it began
view_not_taken_up|the host working with the view rectangle 0,0,640,35, not 0,0,640,480: update_view was not called with the restored rectangle
number_format|the number format record not released: get_number_format without release_number_format
host_block|a host block out: allocate_block #1 of 16 bytes was never freed
TABLE
    expect_no_temporary "$work"
    ;;
Terminal)
    # On a terminal every byte is the front end's: lines longer than the terminal stay whole.
    command -v script >/dev/null || { echo "script is not installed" >&2; exit 77; }
    cd "$work" || exit 1
    long=$(printf 'x%.0s' $(seq 200))
    printf 'b %s\na %s\n' "$long" "$long" >wide.txt
    printf 'a %s\nb %s\n' "$long" "$long" >expected.txt
    COLUMNS=80 script -qec "stty cols 80; '$run' wide.txt" /dev/null </dev/null >raw.txt
    expect_status "terminal" $? 0
    tr -d '\r' <raw.txt >out.txt
    expect_file "terminal" out.txt expected.txt
    ;;
*)
    echo "main_job_test.sh: no case $name" >&2
    exit 2
    ;;
esac
[ $failures = 0 ] && echo "$name: passed"
exit $((failures > 0))
