<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>Plenwick</name>
    <message>
        <source>範囲を設定してください</source>
        <translation>Please select a range.</translation>
    </message>
    <message>
        <source>メモリが不足しています。</source>
        <translation>Not enough memory.</translation>
    </message>
    <message>
        <source>マップサイズが不正です。</source>
        <translation>The map size is invalid.</translation>
    </message>
    <message>
        <source>チップサイズが不正です。</source>
        <translation>The chip size is invalid.</translation>
    </message>
    <message>
        <source>BMPファイルが見つかりません</source>
        <translation>The BMP file cannot be found.</translation>
    </message>
    <message>
        <source>BMPファイルを読み込めません</source>
        <translation>The BMP file cannot be read.</translation>
    </message>
    <message>
        <source>マップの幅と高さは 1 から 65536 まで、マスの数は 16777216 までです。</source>
        <translation>Map width and height go from 1 to 65536, with at most 16777216 cells.</translation>
    </message>
    <message>
        <source>チップの幅と高さは 1 から 1024 までです。</source>
        <translation>Chip width and height go from 1 to 1024.</translation>
    </message>
    <message>
        <source>画像が大きすぎます。</source>
        <translation>The picture is too large.</translation>
    </message>
    <message>
        <source>ファイル形式が未対応です。</source>
        <translation>This file format is not supported.</translation>
    </message>
    <message>
        <source>チップ画像が開かれていないため、BMPファイルに書き出せません。</source>
        <translation>No chip set is open, so the map cannot be written as a BMP file.</translation>
    </message>
    <message>
        <source>チップ画像のパスをマップファイルに書き込めません。</source>
        <translation>The chip set&apos;s path cannot be written into the map file.</translation>
    </message>
    <message>
        <source>マップが大きすぎます。</source>
        <translation>The map is too large.</translation>
    </message>
    <message>
        <source>チップサイズが大きすぎます。</source>
        <translation>The chip size is too large.</translation>
    </message>
    <message>
        <source>無題</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>ファイルを開けません</source>
        <translation>Cannot open the file</translation>
    </message>
    <message>
        <source>ファイルが大きすぎます</source>
        <translation>The file is too large</translation>
    </message>
    <message>
        <source>ファイルを読み込めません</source>
        <translation>Cannot read the file</translation>
    </message>
    <message>
        <source>ファイルに書き込めません</source>
        <translation>Cannot write the file</translation>
    </message>
    <message>
        <source>ファイル(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>編集(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>表示(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>ツール</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>ヘルプ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>カウント方向</source>
        <translation>Count direction</translation>
    </message>
    <message>
        <source>拡大・縮小</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>新規作成	Ctrl+N(&amp;N)</source>
        <translation>&amp;New	Ctrl+N</translation>
    </message>
    <message>
        <source>新規にファイルを作成</source>
        <translation>Create a new file</translation>
    </message>
    <message>
        <source>新規ファイル</source>
        <translation>New</translation>
    </message>
    <message>
        <source>開く...	Ctrl+O(&amp;O)</source>
        <translation>&amp;Open...	Ctrl+O</translation>
    </message>
    <message>
        <source>既存のファイルを開く</source>
        <translation>Open an existing file</translation>
    </message>
    <message>
        <source>開く</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>上書き保存	Ctrl+S(&amp;S)</source>
        <translation>&amp;Save	Ctrl+S</translation>
    </message>
    <message>
        <source>作業中のファイルを上書きして保存</source>
        <translation>Save the active file</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>名前を付けて保存(&amp;A)...</source>
        <translation>Save &amp;As...</translation>
    </message>
    <message>
        <source>作業中のファイルを新しい名前で保存</source>
        <translation>Save the active file under a new name</translation>
    </message>
    <message>
        <source>名前をつけて保存</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>最近使ったファイル</source>
        <translation>Recent file</translation>
    </message>
    <message>
        <source>指定のファイルを開く</source>
        <translation>Open this file</translation>
    </message>
    <message>
        <source>アプリケーションの終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>アプリケーションを終了し、ファイルの保存を指示</source>
        <translation>Quit the application; prompts to save the file</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>元に戻す	Ctrl+Z(&amp;U)</source>
        <translation>&amp;Undo	Ctrl+Z</translation>
    </message>
    <message>
        <source>直前に行った動作を元に戻す</source>
        <translation>Undo the last action</translation>
    </message>
    <message>
        <source>元に戻す</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>切り取り	Ctrl+X(&amp;T)</source>
        <translation>Cu&amp;t	Ctrl+X</translation>
    </message>
    <message>
        <source>選択範囲を切り取ってクリップボードに保存</source>
        <translation>Cut the selection and put it on the clipboard</translation>
    </message>
    <message>
        <source>切り取り</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>コピー	Ctrl+C(&amp;C)</source>
        <translation>&amp;Copy	Ctrl+C</translation>
    </message>
    <message>
        <source>選択範囲をコピーしてクリップボードに保存</source>
        <translation>Copy the selection and put it on the clipboard</translation>
    </message>
    <message>
        <source>貼り付け	Ctrl+V(&amp;P)</source>
        <translation>&amp;Paste	Ctrl+V</translation>
    </message>
    <message>
        <source>クリップボードの内容を貼り付け</source>
        <translation>Insert the clipboard&apos;s contents</translation>
    </message>
    <message>
        <source>貼り付け</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>マップサイズ変更</source>
        <translation>Map size</translation>
    </message>
    <message>
        <source>チップサイズ変更</source>
        <translation>Chip size</translation>
    </message>
    <message>
        <source>縦</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>横</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>ツール バー(&amp;T)</source>
        <translation>&amp;Toolbar</translation>
    </message>
    <message>
        <source>ツール バーの 表示/非表示</source>
        <translation>Show or hide the toolbar</translation>
    </message>
    <message>
        <source>ツール バーの表示切り替え</source>
        <translation>Toggle toolbar</translation>
    </message>
    <message>
        <source>ステータス バー(&amp;S)</source>
        <translation>&amp;Status bar</translation>
    </message>
    <message>
        <source>ステータス バーの 表示/非表示</source>
        <translation>Show or hide the status bar</translation>
    </message>
    <message>
        <source>ステータス バーの表示切り替え</source>
        <translation>Toggle status bar</translation>
    </message>
    <message>
        <source>範囲選択</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>範囲選択（矩形）</source>
        <translation>Select rectangle</translation>
    </message>
    <message>
        <source>ペン</source>
        <translation>Pen</translation>
    </message>
    <message>
        <source>ペン（矩形）</source>
        <translation>Rectangle pen</translation>
    </message>
    <message>
        <source>塗りつぶし</source>
        <translation>Fill</translation>
    </message>
    <message>
        <source>置換</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>スポイト</source>
        <translation>Eyedropper</translation>
    </message>
    <message>
        <source>移動</source>
        <translation>Move</translation>
    </message>
    <message>
        <source>選択解除</source>
        <translation>Deselect</translation>
    </message>
    <message>
        <source>バージョン情報 Plenwick(&amp;A)...</source>
        <translation>&amp;About Plenwick...</translation>
    </message>
    <message>
        <source>プログラム情報、バージョン、著作権を表示します。</source>
        <translation>Display program information, version number and copyright</translation>
    </message>
    <message>
        <source>バージョン情報</source>
        <translation>About</translation>
    </message>
    <message>
        <source>作業中のファイルを印刷</source>
        <translation>Print the active file</translation>
    </message>
    <message>
        <source>印刷</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>次のウィンドウに切り替える</source>
        <translation>Switch to the next window pane</translation>
    </message>
    <message>
        <source>次のペイン</source>
        <translation>Next pane</translation>
    </message>
    <message>
        <source>前のウィンドウに切り替える</source>
        <translation>Switch back to the previous window pane</translation>
    </message>
    <message>
        <source>前のペイン</source>
        <translation>Previous pane</translation>
    </message>
    <message>
        <source>ファイル</source>
        <translation>File</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>表示</source>
        <translation>View</translation>
    </message>
    <message>
        <source>レディ</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>幅</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>高さ</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>バージョン情報 Plenwick</source>
        <translation>About Plenwick</translation>
    </message>
    <message>
        <source>タイル マップ エディタ</source>
        <translation>Tile map editor</translation>
    </message>
    <message>
        <source>パーツ画像</source>
        <translation>Chip set</translation>
    </message>
    <message>
        <source>やり直し	Ctrl+Y(&amp;R)</source>
        <translation>&amp;Redo	Ctrl+Y</translation>
    </message>
    <message>
        <source>取り消した動作をやり直す</source>
        <translation>Redo the last action undone</translation>
    </message>
    <message>
        <source>やり直し</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>パレットにないチップ %1 か所を空のセルとして書き出しました。</source>
        <translation>Cells written as empty because their chips lie outside the palette: %1.</translation>
    </message>
    <message>
        <source>追加のレイヤー %1 個</source>
        <translation>other layers: %1</translation>
    </message>
    <message>
        <source>オブジェクトレイヤー %1 個</source>
        <translation>object layers: %1</translation>
    </message>
    <message>
        <source>追加のタイルセット %1 個</source>
        <translation>other tilesets: %1</translation>
    </message>
    <message>
        <source>追加のタイルセットのタイル %1 か所</source>
        <translation>cells with tiles of other tilesets: %1</translation>
    </message>
    <message>
        <source>チップ画像にないタイル %1 か所</source>
        <translation>cells with tiles outside the chip set: %1</translation>
    </message>
    <message>
        <source>反転フラグ %1 か所</source>
        <translation>flip flags: %1</translation>
    </message>
    <message>
        <source>プロパティ %1 個</source>
        <translation>properties: %1</translation>
    </message>
    <message>
        <source>タイルごとの設定 %1 個</source>
        <translation>per-tile settings: %1</translation>
    </message>
    <message>
        <source>、</source>
        <translation>; </translation>
    </message>
    <message>
        <source>TMXマップの一部を読み込めませんでした: %1</source>
        <translation>Parts of the TMX map could not be loaded: %1</translation>
    </message>
    <message>
        <source>XMLの形式が正しくありません（%1）</source>
        <translation>The XML is not well formed (%1)</translation>
    </message>
    <message>
        <source>TMXマップを読み込めません: %1</source>
        <translation>Cannot load the TMX map: %1</translation>
    </message>
    <message>
        <source>map 要素がありません。</source>
        <translation>There is no map element.</translation>
    </message>
    <message>
        <source>orthogonal（直交）以外の向きのマップには対応していません。</source>
        <translation>Only orthogonal maps are supported.</translation>
    </message>
    <message>
        <source>無限マップには対応していません。</source>
        <translation>Infinite maps are not supported.</translation>
    </message>
    <message>
        <source>タイルセットがありません。</source>
        <translation>There is no tileset.</translation>
    </message>
    <message>
        <source>タイルレイヤーがありません。</source>
        <translation>There is no tile layer.</translation>
    </message>
    <message>
        <source>タイルセットの firstgid が正しくありません。</source>
        <translation>The tileset&apos;s firstgid is not valid.</translation>
    </message>
    <message>
        <source>タイルセットファイルの形式が正しくありません（%1）。</source>
        <translation>The tileset file is not valid (%1).</translation>
    </message>
    <message>
        <source>タイルセットファイルの形式が正しくありません。</source>
        <translation>The tileset file is not valid.</translation>
    </message>
    <message>
        <source>タイルセットのタイルの大きさがマップと異なります。</source>
        <translation>The tileset&apos;s tile size differs from the map&apos;s.</translation>
    </message>
    <message>
        <source>タイルの間や周りに余白のあるタイルセットはチップに切り分けられません。</source>
        <translation>A tileset with margin or spacing between its tiles cannot be cut into chips.</translation>
    </message>
    <message>
        <source>一枚の画像から切り出すタイルセットではありません。</source>
        <translation>The tileset is not cut from a single image.</translation>
    </message>
    <message>
        <source>タイルレイヤーの大きさがマップと異なります。</source>
        <translation>The tile layer&apos;s size differs from the map&apos;s.</translation>
    </message>
    <message>
        <source>タイルレイヤーにデータがありません。</source>
        <translation>The tile layer has no data.</translation>
    </message>
    <message>
        <source>タイルの数がマップの大きさと合いません。</source>
        <translation>The number of tiles does not match the map size.</translation>
    </message>
    <message>
        <source>CSV のデータは圧縮できません。</source>
        <translation>CSV data cannot be compressed.</translation>
    </message>
    <message>
        <source>CSV のデータが正しくありません。</source>
        <translation>The CSV data is not valid.</translation>
    </message>
    <message>
        <source>対応していないデータ形式です: %1</source>
        <translation>Unsupported data encoding: %1</translation>
    </message>
    <message>
        <source>対応していないデータ形式です。</source>
        <translation>Unsupported data encoding.</translation>
    </message>
    <message>
        <source>タイルの番号が正しくありません。</source>
        <translation>A tile number is not valid.</translation>
    </message>
    <message>
        <source>対応していない圧縮形式です: %1</source>
        <translation>Unsupported compression: %1</translation>
    </message>
    <message>
        <source>base64 のデータが正しくありません。</source>
        <translation>The base64 data is not valid.</translation>
    </message>
    <message>
        <source>圧縮されたデータを展開できません（壊れているか、マップより大きなデータです）。</source>
        <translation>The compressed data cannot be unpacked (it is damaged or larger than the map).</translation>
    </message>
    <message>
        <source>%1 行目: %2</source>
        <translation>line %1: %2</translation>
    </message>
    <message>
        <source>画像ファイルが見つかりません</source>
        <translation>The image file cannot be found.</translation>
    </message>
    <message>
        <source>画像ファイルを読み込めません</source>
        <translation>The image file cannot be read.</translation>
    </message>
    <message>
        <source>作業中データ(*.pwm)|*.pwm|TMXマップ(*.tmx)|*.tmx|ビットマップデータ(*.bmp)|*.bmp|画像ファイル(*.png;*.gif;*.jpg;*.jpeg;*.webp)|*.png;*.gif;*.jpg;*.jpeg;*.webp|テキストデータ(*.txt)|*.txt|全てのファイル(*.*)|*.*||</source>
        <translation>Plenwick maps (*.pwm)|*.pwm|TMX maps (*.tmx)|*.tmx|Bitmaps (*.bmp)|*.bmp|Images (*.png;*.gif;*.jpg;*.jpeg;*.webp)|*.png;*.gif;*.jpg;*.jpeg;*.webp|Text files (*.txt)|*.txt|All files (*.*)|*.*||</translation>
    </message>
    <message>
        <source>作業中データ(*.pwm)|*.pwm|TMXマップ(*.tmx)|*.tmx|ビットマップデータ(*.bmp)|*.bmp|PNG画像(*.png)|*.png|テキストデータ(*.txt)|*.txt|全てのファイル(*.*)|*.*||</source>
        <translation>Plenwick maps (*.pwm)|*.pwm|TMX maps (*.tmx)|*.tmx|Bitmaps (*.bmp)|*.bmp|PNG images (*.png)|*.png|Text files (*.txt)|*.txt|All files (*.*)|*.*||</translation>
    </message>
    <message>
        <source>チップ画像が開かれていないため、PNGファイルに書き出せません。</source>
        <translation>No chip set is open, so the map cannot be written as a PNG file.</translation>
    </message>
    <message>
        <source>画像の幅か高さが0のため、PNGファイルに書き出せません。</source>
        <translation>The picture has no width or no height, so it cannot be written as a PNG file.</translation>
    </message>
    <message>
        <source>PNGファイルを作れません。</source>
        <translation>The PNG file cannot be made.</translation>
    </message>
    <message>
        <source>レイヤー %1</source>
        <translation>Layer %1</translation>
    </message>
    <message>
        <source>レイヤーは 32 個まで、全レイヤーのマスの数は合わせて 67108864 までです。</source>
        <translation>A map holds at most 32 layers and 67108864 cells in all its layers together.</translation>
    </message>
    <message>
        <source>%1 のコピー</source>
        <translation>%1 copy</translation>
    </message>
    <message>
        <source>全レイヤーのマスの数が 67108864 を超えるため、この大きさにできません。</source>
        <translation>The map cannot take this size: its layers would hold more than 67108864 cells.</translation>
    </message>
    <message>
        <source>レイヤー(&amp;L)</source>
        <translation>&amp;Layer</translation>
    </message>
    <message>
        <source>新規レイヤー	Ctrl+Shift+N(&amp;N)</source>
        <translation>&amp;New Layer	Ctrl+Shift+N</translation>
    </message>
    <message>
        <source>現在のレイヤーの上に空のレイヤーを追加</source>
        <translation>Add an empty layer above the current one</translation>
    </message>
    <message>
        <source>新規レイヤー</source>
        <translation>New layer</translation>
    </message>
    <message>
        <source>レイヤーを複製(&amp;D)</source>
        <translation>&amp;Duplicate Layer</translation>
    </message>
    <message>
        <source>現在のレイヤーを複製して上に追加</source>
        <translation>Copy the current layer and add the copy above it</translation>
    </message>
    <message>
        <source>レイヤーを複製</source>
        <translation>Duplicate layer</translation>
    </message>
    <message>
        <source>レイヤーを削除(&amp;L)</source>
        <translation>De&amp;lete Layer</translation>
    </message>
    <message>
        <source>現在のレイヤーを削除</source>
        <translation>Delete the current layer</translation>
    </message>
    <message>
        <source>レイヤーを削除</source>
        <translation>Delete layer</translation>
    </message>
    <message>
        <source>レイヤーを上へ(&amp;R)</source>
        <translation>&amp;Raise Layer</translation>
    </message>
    <message>
        <source>現在のレイヤーを一つ上へ移動</source>
        <translation>Move the current layer up by one</translation>
    </message>
    <message>
        <source>レイヤーを上へ</source>
        <translation>Raise layer</translation>
    </message>
    <message>
        <source>レイヤーを下へ(&amp;W)</source>
        <translation>Lo&amp;wer Layer</translation>
    </message>
    <message>
        <source>現在のレイヤーを一つ下へ移動</source>
        <translation>Move the current layer down by one</translation>
    </message>
    <message>
        <source>レイヤーを下へ</source>
        <translation>Lower layer</translation>
    </message>
    <message>
        <source>このレイヤーだけ表示(&amp;O)</source>
        <translation>Show &amp;Only This Layer</translation>
    </message>
    <message>
        <source>現在のレイヤーだけを表示し、他のレイヤーを隠す</source>
        <translation>Show the current layer and hide all others</translation>
    </message>
    <message>
        <source>このレイヤーだけ表示</source>
        <translation>Show only this layer</translation>
    </message>
    <message>
        <source>上のレイヤーを選択	Page Up(&amp;A)</source>
        <translation>Select Layer &amp;Above	Page Up</translation>
    </message>
    <message>
        <source>一つ上のレイヤーを現在のレイヤーにする</source>
        <translation>Make the layer above the current one</translation>
    </message>
    <message>
        <source>上のレイヤー</source>
        <translation>Layer above</translation>
    </message>
    <message>
        <source>下のレイヤーを選択	Page Down(&amp;B)</source>
        <translation>Select Layer &amp;Below	Page Down</translation>
    </message>
    <message>
        <source>一つ下のレイヤーを現在のレイヤーにする</source>
        <translation>Make the layer below the current one</translation>
    </message>
    <message>
        <source>チップ画像が開かれていないため、TMXファイルに書き出せません。</source>
        <translation>No chip set is open, so the map cannot be written as a TMX file.</translation>
    </message>
    <message>
        <source>下のレイヤー</source>
        <translation>Layer below</translation>
    </message>
    <message>
        <source>レイヤー %1 はありません。このマップのレイヤーは %2 個です。</source>
        <translation>There is no layer %1 (layers in this map: %2).</translation>
    </message>
    <message>
        <source>ローカルのファイルではないため開けません。</source>
        <translation>This is not a file on this computer, so it cannot be opened.</translation>
    </message>
    <message>
        <source>マップファイルのレイヤーの記述が壊れています。</source>
        <translation>The map file&apos;s layer data is damaged.</translation>
    </message>
    <message>
        <source>マップファイルのレイヤーの記述が途中で終わっています。</source>
        <translation>The map file&apos;s layer data ends too soon.</translation>
    </message>
    <message>
        <source>マップファイルのレイヤーは、この版では読めない形式で書かれています。</source>
        <translation>The map file&apos;s layers are written in a format this version cannot read.</translation>
    </message>
    <message>
        <source>レイヤーの大きさが下のレイヤーと異なります。</source>
        <translation>A layer&apos;s size differs from the bottom layer&apos;s.</translation>
    </message>
    <message>
        <source>マップにレイヤーがありません。</source>
        <translation>The map has no layer.</translation>
    </message>
    <message>
        <source>レイヤーの名前をマップファイルに書き込めません。</source>
        <translation>A layer&apos;s name cannot be written to the map file.</translation>
    </message>
    <message>
        <source>ドロップされた %1 個のファイルのうち、最初の %2 だけを開きました。</source>
        <translation>Files dropped: %1. Only the first, %2, was opened.</translation>
    </message>
    <message>
        <source>テキストファイルには現在のレイヤーだけが保存されます</source>
        <translation>A text file holds only the current layer</translation>
    </message>
    <message>
        <source>読み込んでいます…</source>
        <translation>Loading…</translation>
    </message>
    <message>
        <source>保存しています…</source>
        <translation>Saving…</translation>
    </message>
    <message>
        <source>復元用のコピーを保存できません: %1</source>
        <translation>The recovery copy cannot be saved: %1</translation>
    </message>
    <message>
        <source>前回保存されなかった変更があります。復元しますか?</source>
        <translation>Plenwick did not close normally. Restore your unsaved changes?</translation>
    </message>
    <message>
        <source>復元(&amp;R)</source>
        <translation>&amp;Restore</translation>
    </message>
    <message>
        <source>破棄(&amp;D)</source>
        <translation>&amp;Discard</translation>
    </message>
    <message>
        <source>後で(&amp;L)</source>
        <translation>&amp;Later</translation>
    </message>
    <message>
        <source>復元用のコピーが壊れているため開けません。%1 に残しました。</source>
        <translation>The recovery copy is damaged and cannot be opened. It was kept as %1.</translation>
    </message>
    <message>
        <source>作業中データ(*.pwm)|*.pwm||</source>
        <translation>Plenwick maps (*.pwm)|*.pwm||</translation>
    </message>
    <message>
        <source>%1 への変更を保存しますか?</source>
        <translation>Save changes to %1?</translation>
    </message>
    <message>
        <source>保存(&amp;S)</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>保存しない(&amp;N)</source>
        <translation>Do&amp;n&apos;t Save</translation>
    </message>
    <message>
        <source>%1 には読み込めなかった部分があります (%2)。上書きすると失われます。</source>
        <translation>%1 has parts that could not be read (%2). Overwriting it loses them.</translation>
    </message>
    <message>
        <source>上書き(&amp;O)</source>
        <translation>&amp;Overwrite</translation>
    </message>
    <message>
        <source>名前を付けて保存(&amp;A)</source>
        <translation>Save &amp;As…</translation>
    </message>
    <message>
        <source>チップ画像を読み込み直せません: %1</source>
        <translation>Chip set not reloaded: %1</translation>
    </message>
    <message>
        <source>チップ画像を読み込み直しました</source>
        <translation>Chip set reloaded</translation>
    </message>
    <message>
        <source>全体図(&amp;O)</source>
        <translation>&amp;Overview</translation>
    </message>
    <message>
        <source>マップ全体の縮図の 表示/非表示</source>
        <translation>Show or hide the overview of the whole map</translation>
    </message>
    <message>
        <source>全体図の表示切り替え</source>
        <translation>Toggle overview</translation>
    </message>
    <message>
        <source>全体図</source>
        <translation>Overview</translation>
    </message>
    <message>
        <source>不透明度が 1 でないレイヤー %1 個</source>
        <translation>layers with opacity other than 1: %1</translation>
    </message>
    <message>
        <source>オフセットのあるレイヤー %1 個</source>
        <translation>layers with offsets: %1</translation>
    </message>
    <message>
        <source>色合いを付けたレイヤー %1 個</source>
        <translation>tinted layers: %1</translation>
    </message>
    <message>
        <source>XMLのエンティティには対応していません（%1 行目）。</source>
        <translation>XML entities are not supported (line %1).</translation>
    </message>
    <message>
        <source>なし</source>
        <translation>None</translation>
    </message>
    <message>
        <source>チップ画像のうち透明として描く色を選んでください。
今の透過色: %1
左上の色: %2</source>
        <translation>Choose the colour of the chip set that is drawn as transparent.
Transparent colour now: %1
Top-left pixel: %2</translation>
    </message>
    <message>
        <source>透過色</source>
        <translation>Transparent colour</translation>
    </message>
    <message>
        <source>なし(&amp;N)</source>
        <translation>&amp;None</translation>
    </message>
    <message>
        <source>左上の色(&amp;T)</source>
        <translation>&amp;Top-left pixel</translation>
    </message>
    <message>
        <source>色を選ぶ(&amp;P)...</source>
        <translation>&amp;Pick a colour...</translation>
    </message>
    <message>
        <source>透過色...</source>
        <translation>Transparent colour...</translation>
    </message>
    <message>
        <source>チップ画像のうち透明として描く色を選ぶ</source>
        <translation>Choose the colour of the chip set that is drawn as transparent</translation>
    </message>
    <message>
        <source>レイヤー</source>
        <translation>Layers</translation>
    </message>
    <message>
        <source>レイヤー ウィンドウの 表示/非表示</source>
        <translation>Show or hide the layers window</translation>
    </message>
    <message>
        <source>レイヤー ウィンドウの表示切り替え</source>
        <translation>Toggle layers window</translation>
    </message>
    <message>
        <source>新規</source>
        <translation>New</translation>
    </message>
    <message>
        <source>複製</source>
        <translation>Duplicate</translation>
    </message>
    <message>
        <source>削除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>上へ</source>
        <translation>Raise</translation>
    </message>
    <message>
        <source>下へ</source>
        <translation>Lower</translation>
    </message>
    <message>
        <source>単独表示</source>
        <translation>Show only</translation>
    </message>
    <message>
        <source>書き出しています…</source>
        <translation>Exporting…</translation>
    </message>
</context>
</TS>
