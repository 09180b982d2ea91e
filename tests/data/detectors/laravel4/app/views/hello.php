<p>Hello, <?php echo $name; ?></p>
