#!/usr/bin/env bash
# Usage: tests/scorm_package_test.sh PACKAGE.zip...
# Each package that a learning management system imports: a zip whose imsmanifest.xml is at its
# root, is well-formed XML (xmllint), launches a page the zip holds, and names no file (a resource's
# href, a file's href) that the zip does not hold (unzip), and its default organization launches a SCO.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 PACKAGE.zip..." >&2; exit 2; }
for tool in xmllint unzip; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (tools/install-packages.sh web installs it)"; exit 1; }
done
status=0
for zip in "$@"; do
    [ -f "$zip" ] || { echo "FAIL: $zip does not exist (tools/web.sh builds it)"; status=1; continue; }
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    files=$(unzip -Z1 "$zip")
    if ! grep -qx 'imsmanifest.xml' <<<"$files"; then
        echo "FAIL: $zip has no imsmanifest.xml at its root (it holds: $(tr '\n' ' ' <<<"$files"))"
        status=1
        continue
    fi
    unzip -q "$zip" imsmanifest.xml -d "$scratch"
    if ! xmllint --noout "$scratch/imsmanifest.xml"; then
        echo "FAIL: $zip's imsmanifest.xml is not well-formed"
        status=1
        continue
    fi
    named=$(xmllint --xpath '//*[local-name()="resource"]/@href | //*[local-name()="file"]/@href' "$scratch/imsmanifest.xml" |
            sed -E 's/ href="([^"]*)"/\1\n/g' | sed '/^$/d' | sort -u)
    [ -n "$named" ] || { echo "FAIL: $zip's manifest names no file"; status=1; continue; }
    launch=$(xmllint --xpath 'string(//*[local-name()="resource"]/@href)' "$scratch/imsmanifest.xml")
    for name in $named; do
        if ! grep -qxF "$name" <<<"$files"; then
            echo "FAIL: $zip's manifest names $name, which the zip does not hold"
            status=1
        fi
    done
    # What an LMS follows to launch it: the default organization, its item's resource, a SCO.
    path='//*[local-name()="organizations"]'
    default=$(xmllint --xpath "string($path/@default)" "$scratch/imsmanifest.xml")
    ref=$(xmllint --xpath "string($path/*[@identifier=\"$default\"]/*[local-name()=\"item\"]/@identifierref)" "$scratch/imsmanifest.xml")
    sco=$(xmllint --xpath "string(//*[local-name()=\"resource\" and @identifier=\"$ref\"]/@*[local-name()=\"scormtype\" or local-name()=\"scormType\"])" \
          "$scratch/imsmanifest.xml")
    if [ -z "$ref" ] || [ "$sco" != sco ]; then
        echo "FAIL: $zip's default organization ($default) launches no SCO (its item names the resource '$ref', of type '$sco')"
        status=1
    fi
    grep -q 'orlavane-first-frame\|orlavaneDebug' < <(unzip -p "$zip" "$launch") ||
        { echo "FAIL: $zip launches $launch, which is not the page"; status=1; }
    echo "$zip: imsmanifest.xml at the root, well-formed, launching $launch; names $(wc -w <<<"$named") file(s), all in the zip"
    rm -rf "$scratch"
done
[ "$status" -eq 0 ] && echo PASS || echo FAIL
exit "$status"
